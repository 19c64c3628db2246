/*
 * Clamps the reported size to the buffer, then drops one final NUL: "ab\0" with size 3 gives "ab".
 */
#include "dialogs/registry_value.h"

#include <algorithm>

namespace sonavek {

QByteArray registryStringValue(QByteArrayView buffer, quint32 size) {
    qsizetype length = std::min<qsizetype>(size, buffer.size());
    if (length == 0)
        return {};
    if (buffer[length - 1] == '\0')
        --length;
    return buffer.first(length).toByteArray();
}

} // namespace sonavek
