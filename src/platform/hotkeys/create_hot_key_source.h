#pragma once

#include "services/hot_key_source.h"

#include <memory>

namespace sonavek {

// The desktop-wide key watcher of this operating system and session.
std::unique_ptr<HotKeySource> createHotKeySource();

} // namespace sonavek
