// The settings that the configuration file carries between runs and that
// belong to no other group.
#pragma once

namespace zl {

struct ConfigState {
    int BeginnerLevel = 0;
};

} // namespace zl
