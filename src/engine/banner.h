// The usage banner.
#pragma once

namespace morvane {

// Shows machine_speed_index too, unless that is 0.
void print_help_banner();

}  // namespace morvane
