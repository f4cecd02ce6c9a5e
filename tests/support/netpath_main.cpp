// The test path on its own, to try the programs across it by hand: makes the two namespaces,
// prints how to run a program in each, and takes changes of the path on its standard input,
// one a line:
//   shape [both|s2c|c2s] delay=MS jitter=MS loss=PERCENT rate=KBIT queue=MS
//   outage on|off|SECONDS
//   counts
//   quit            (or the end of the input)
// Needs root.
#include "tests/support/NetPath.h"

#include <chrono>
#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

// Reads words up to the end of the stream. A direction word sets which, and the last one given
// wins. Any other word must be key=value: a word without '=' or with an unknown key fails the
// whole line. Fields that are not named keep the defaults of the PathShape passed in.
bool ReadShape(std::istringstream& in, vxtest::PathShape& s, std::string& which)
{
    std::string word;
    which = "both";
    while (in >> word) {
        if (word == "both" || word == "s2c" || word == "c2s") {
            which = word;
            continue;
        }
        const auto eq = word.find('=');
        if (eq == std::string::npos)
            return false;
        const std::string key = word.substr(0, eq);
        // atof yields 0 for text that is not a number, so "delay=x" sets a delay of 0. Every field
        // except loss truncates the value, so "delay=12.7" gives 12.
        const double value = std::atof(word.c_str() + eq + 1);
        if (key == "delay")
            s.delayMs = int(value);
        else if (key == "jitter")
            s.jitterMs = int(value);
        else if (key == "loss")
            s.lossPercent = value;
        else if (key == "rate")
            s.rateKbit = int(value);
        else if (key == "queue")
            s.queueMs = int(value);
        else
            return false;
    }
    return true;
}

void PrintCounts(const char* name, const vxtest::PathCounts& c)
{
    std::printf("%s: %llu packets, %llu delivered (%llu bytes), %llu lost, %llu queue drops, %llu outage drops\n", name,
                (unsigned long long)c.packets, (unsigned long long)c.delivered, (unsigned long long)c.bytes,
                (unsigned long long)c.lost, (unsigned long long)c.queueDrops, (unsigned long long)c.outageDrops);
}

} // namespace

int main(int argc, char** argv)
{
    // Line buffering makes each printed line reach a pipe as soon as it is printed, so a program
    // reading this output sees "ok" and the counts without waiting.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    vxtest::NetPath path;
    if (!path.ok()) {
        std::fprintf(stderr, "vx_netpath: %s\n", qPrintable(path.error()));
        return 2;
    }
    // The command line arguments are joined with spaces and parsed as one shape, through the same
    // reader as the "shape" command.
    std::string args;
    for (int i = 1; i < argc; ++i)
        args += std::string(argv[i]) + ' ';
    if (!args.empty()) {
        std::istringstream in(args);
        vxtest::PathShape s;
        std::string which;
        if (!ReadShape(in, s, which)) {
            std::fprintf(stderr, "usage: vx_netpath [delay=MS] [jitter=MS] [loss=PERCENT] [rate=KBIT] [queue=MS]\n");
            return 1;
        }
        path.setShape(s);
    }
    // The printed /proc paths name descriptors that this process holds open, so they can be
    // entered only while it runs.
    const int pid = int(getpid());
    std::printf("server side %s: nsenter --net=/proc/%d/fd/%d <program>\n", vxtest::NetPath::ServerAddress, pid,
                path.serverNamespaceFd());
    std::printf("client side %s: nsenter --net=/proc/%d/fd/%d <program>\n", vxtest::NetPath::ClientAddress, pid,
                path.clientNamespaceFd());

    std::string line;
    while (std::getline(std::cin, line)) {
        std::istringstream in(line);
        std::string command;
        in >> command;
        if (command == "quit")
            break;
        if (command == "shape") {
            vxtest::PathShape s;
            std::string which;
            if (!ReadShape(in, s, which)) {
                std::printf("? %s\n", line.c_str());
                continue;
            }
            // "both" passes both tests. Each shape line starts from a fresh PathShape, so any
            // field it leaves out is set back to its default rather than kept from an earlier
            // line.
            if (which != "c2s")
                path.setShape(vxtest::PathDirection::ServerToClient, s);
            if (which != "s2c")
                path.setShape(vxtest::PathDirection::ClientToServer, s);
        } else if (command == "outage") {
            std::string arg;
            in >> arg;
            if (arg == "on" || arg == "off") {
                path.setOutage(arg == "on");
            } else {
                // A number is read as seconds and blocks input meanwhile: "outage 2.5" holds the
                // outage for 2500 ms. A word that is not a number gives 0, so the outage is
                // switched on and straight off.
                path.setOutage(true);
                std::this_thread::sleep_for(std::chrono::milliseconds(int(std::atof(arg.c_str()) * 1000)));
                path.setOutage(false);
            }
        } else if (command == "counts") {
            PrintCounts("server to client", path.counts(vxtest::PathDirection::ServerToClient));
            PrintCounts("client to server", path.counts(vxtest::PathDirection::ClientToServer));
            // The counts lines serve as the answer, so no "ok" is printed for this command.
            continue;
        } else if (!command.empty()) {
            std::printf("? %s\n", line.c_str());
            continue;
        }
        std::printf("ok\n");
    }
    return 0;
}
