/*
 * Finds the tablebase files through the environment and switches probing on only when enough men
 * and a cache are available.
 */
#include "egtb/startup.h"

#include <cstdlib>

#include "egtb/block_cache.h"
#include "egtb/probe.h"
#include "egtb/registration.h"
#include "logs/output.h"

namespace morvane {

int init_egtb(int cache_mb) {
    constexpr int FEWEST_USEFUL_MEN = 4;

    const char* const directories = std::getenv("EGTB4MORVANE");
    if (!directories) report_startup_error("Environment variable EGTB4MORVANE not found!\n");

    const int most_men = register_egtb_files(directories);
    // The cache is not attempted for too few men. For 64 megabytes the size is 64 << 20 = 67108864
    // bytes.
    egtb_enabled =
        most_men >= FEWEST_USEFUL_MEN && init_egtb_cache(static_cast<std::size_t>(cache_mb) << 20);
    egtb_max_men = egtb_enabled ? most_men : 0;
    return egtb_max_men;
}

}  // namespace morvane
