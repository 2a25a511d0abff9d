#include "distrib/searcher.h"

#include <atomic>
#include <thread>
#include <utility>

#include "distrib/group.h"
#include "distrib/jobs.h"
#include "distrib/message_log.h"
#include "logs/log_files.h"
#include "logs/output.h"
#include "platform/clock.h"
#include "search/split_points.h"
#include "search/statistics.h"

namespace morvane {
namespace {

std::atomic<bool> admitted = false, working = false, retired = false;

// Since the last statistics line.
struct work_period {
    std::uint64_t start_ticks = read_ticks();
    std::uint32_t nodes = 0, interrupted_nodes = 0;
};

void distrib_calibrate_ticks() {
    constexpr int CALIBRATION_MS = 750;
    const std::int64_t start_ms = clock_ms();
    const std::uint64_t start_ticks = read_ticks();
    sleep_ms(CALIBRATION_MS);
    ticks_per_sec = (read_ticks() - start_ticks) / (clock_ms() - start_ms) * 1000;
}

void wait_for_start() {
    // The semaphore is the whole group's, so its release may be another searcher's.
    admitted.wait(false);
    hSemaphore2.wait();
    distrib_calibrate_ticks();
    log_stdout(AppendMessageLog("==%%> Distribution: ClientThd - Successfully initialized.\n"),
               STAMPED);
    hSemaphore4.wait();
    log_stdout(AppendMessageLog("==%%> Distribution: ClientThd - Started.\n"), STAMPED);
}

void do_job(const searcher_job& job, position& p, work_period& period) {
    if (job.new_rep3table) send_line(AppendMessageLog("Fetching rep3table...\n"));
    ctl_thinking = true;
    ctl_dist_stop = false;
    ctl_time_elapsed = false;
    ctl_stopnow = false;
    const std::uint32_t nodes_before = nodes_searched();
    const int score = search_job(job, p);

    const std::uint32_t nodes = nodes_searched() - nodes_before;
    period.nodes += nodes;
    if (is_stopped(score)) {
        period.interrupted_nodes += nodes;
        return;
    }
    distrib_post_result({.ply = dist_job_ply,
                         .move = job.move,
                         .score = score,
                         .generation = dist_job_generation,
                         .tag = "Client Thd"},
                        nullptr);
}

// During a search the next job may come at any moment; between searches the processor is left to
// the opponent.
void idle() {
    if (split_points[ROOT_PLY].active)
        std::this_thread::yield();
    else
        sleep_ms(1);
}

void report_if_due(work_period& period) {
    const std::uint64_t ticks = read_ticks() - period.start_ticks + 1;
    if (ticks <= ticks_per_sec * 3 / 2) return;
    const work_period past = std::exchange(period, {});
    const job_counters jobs = std::exchange(job_stats, {});
    const auto per_second = [&](std::uint32_t nodes) {
        return static_cast<unsigned>(nodes * ticks_per_sec / ticks);
    };
    send_line(AppendMessageLog(
        formatted("iNullUpd=%5d,iL0=%5d,iL1=%5d,iL2=%5d,iL3=%5d|iSpin=%7d|iC1=%5d,iC2=%2d,iC3=%5d|"
                  "t=%.2f, sn=%7u, an=%7u, nps=%7u, rnps=%7u\n",
                  std::exchange(iNullUpd, 0), jobs.iL[0], jobs.iL[1], jobs.iL[2], jobs.iL[3],
                  jobs.iSpin, jobs.iC1, jobs.iC2, jobs.iC3,
                  static_cast<double>(ticks) / ticks_per_sec, past.nodes, past.interrupted_nodes,
                  per_second(past.nodes), per_second(past.nodes - past.interrupted_nodes))));
}

}  // namespace

void distrib_client_thd(position& p) {
    wait_for_start();
    working = true;
    for (work_period period; !retired; report_if_due(period)) {
        if (const std::optional<searcher_job> job = distrib_fetch_job(p))
            do_job(*job, p, period);
        else
            idle();
    }
    working = false;
    for (;;) sleep_ms(1000);
}

void admit_client_thread() {
    admitted = true;
    admitted.notify_one();
    // It holds only one release, and the last searcher's may not have been taken yet.
    while (!hSemaphore2.release()) sleep_ms(1);
}

void retire_client_thread() {
    // If it does take longer, the others will take the lock back from a process that has ended.
    constexpr int LONGEST_WAIT_MS = 3000;
    retired = true;
    for (const std::int64_t start = clock_ms(); working && clock_ms() - start < LONGEST_WAIT_MS;) {
        // Again and again, because a job that is just beginning clears them.
        ctl_dist_stop = true;
        ctl_stopnow = true;
        sleep_ms(1);
    }
}

}  // namespace morvane
