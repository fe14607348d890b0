// What the machine did around one stretch of the calling thread, for telling
// a long stretch's own work from what happened to it: the CPUs it ran on,
// the CPU time the process's other threads used meanwhile, and the
// interrupts those CPUs took (a TLB shootdown or function-call storm is
// charged to whichever thread it interrupts). Read before and after the
// stretch, outside it; the interrupt table is only parsed when asked for.
#pragma once

#include <fcntl.h>
#include <sched.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace ft::bench {

class MachineCounts {
public:
    MachineCounts() : fd_(::open("/proc/interrupts", O_RDONLY | O_CLOEXEC)) {}
    ~MachineCounts() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    MachineCounts(const MachineCounts&) = delete;
    MachineCounts& operator=(const MachineCounts&) = delete;

    void before() { read(before_); }
    void after() { read(after_); }

    // The interrupts the CPUs the thread was on took between before() and
    // after(), largest first, with the other threads' CPU time.
    std::string describe() const {
        std::string text = "cpu " + std::to_string(before_.cpu);
        if (after_.cpu != before_.cpu) {
            text += "->" + std::to_string(after_.cpu);
        }
        char others[64];
        std::snprintf(others, sizeof others, ", other threads %.2f ms",
                      (after_.process - before_.process) - (after_.thread - before_.thread));
        text += others;
        std::vector<std::pair<long long, std::string>> counts;
        const auto a = parse(before_.table);
        const auto b = parse(after_.table);
        for (const auto& [name, perCpu] : b) {
            const auto was = std::find_if(a.begin(), a.end(),
                                          [&](const auto& row) { return row.first == name; });
            if (was == a.end()) {
                continue;
            }
            long long delta = 0;
            for (int cpu : {before_.cpu, after_.cpu}) {
                if (cpu >= 0 && static_cast<std::size_t>(cpu) < perCpu.size() &&
                    static_cast<std::size_t>(cpu) < was->second.size()) {
                    delta += perCpu[cpu] - was->second[cpu];
                }
                if (after_.cpu == before_.cpu) {
                    break;
                }
            }
            if (delta > 0) {
                counts.emplace_back(delta, name);
            }
        }
        std::sort(counts.rbegin(), counts.rend());
        text += counts.empty() ? ", no interrupts" : ", interrupts";
        for (const auto& [n, name] : counts) {
            text += " " + name + " " + std::to_string(n);
        }
        return text;
    }

private:
    struct Snapshot {
        int cpu = -1;
        double process = 0.0;  // ms
        double thread = 0.0;   // ms
        std::string table;
    };

    static double clockMs(clockid_t clock) {
        timespec t{};
        ::clock_gettime(clock, &t);
        return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
    }

    void read(Snapshot& s) const {
        s.cpu = ::sched_getcpu();
        s.process = clockMs(CLOCK_PROCESS_CPUTIME_ID);
        s.thread = clockMs(CLOCK_THREAD_CPUTIME_ID);
        // The kernel hands the table over a page or so per read.
        s.table.resize(64 * 1024);
        std::size_t have = 0;
        while (fd_ >= 0 && have < s.table.size()) {
            const ssize_t got = ::pread(fd_, s.table.data() + have, s.table.size() - have,
                                        static_cast<off_t>(have));
            if (got <= 0) {
                break;
            }
            have += static_cast<std::size_t>(got);
        }
        s.table.resize(have);
    }

    // Each row of the table: its name and its count on each CPU.
    static std::vector<std::pair<std::string, std::vector<long long>>> parse(
        const std::string& table) {
        std::vector<std::pair<std::string, std::vector<long long>>> rows;
        std::size_t at = table.find('\n');  // the header names the CPUs
        while (at != std::string::npos && at + 1 < table.size()) {
            const std::size_t end = std::min(table.find('\n', at + 1), table.size());
            const std::string line = table.substr(at + 1, end - at - 1);
            at = end < table.size() ? end : std::string::npos;
            const std::size_t colon = line.find(':');
            if (colon == std::string::npos) {
                continue;
            }
            std::string name = line.substr(0, colon);
            name.erase(0, name.find_first_not_of(' '));
            std::vector<long long> perCpu;
            const char* p = line.c_str() + colon + 1;
            for (;;) {
                char* next = nullptr;
                const long long v = std::strtoll(p, &next, 10);
                if (next == p) {
                    break;
                }
                perCpu.push_back(v);
                p = next;
            }
            rows.emplace_back(std::move(name), std::move(perCpu));
        }
        return rows;
    }

    int fd_;
    Snapshot before_;
    Snapshot after_;
};

}  // namespace ft::bench
