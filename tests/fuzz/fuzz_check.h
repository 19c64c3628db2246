#pragma once

#include <cstdio>
#include <cstdlib>

namespace sonavek::fuzz {

// A property the fuzzed code must keep: when it does not, the input is a finding.
inline void require(bool holds, const char* what) {
    if (!holds) {
        std::fprintf(stderr, "property broken: %s\n", what);
        std::abort();
    }
}

} // namespace sonavek::fuzz
