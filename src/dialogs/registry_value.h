#pragma once

#include <QByteArray>
#include <QByteArrayView>

namespace sonavek {

// The text of a string value read from the Windows registry into buffer, given the number of
// bytes the read reported. A value stored with its terminating NUL counts that NUL in the
// size, one stored without it does not: a NUL in the last reported byte is dropped, any
// other last byte is kept. A size of 0 gives empty text; a size beyond the buffer is taken
// as the whole buffer.
QByteArray registryStringValue(QByteArrayView buffer, quint32 size);

} // namespace sonavek
