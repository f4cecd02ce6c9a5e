// Logbook targets with a log of 200,000 QSOs (twenty years, all bands and modes, calls from
// Debian's MASTER.SCP): load within 2 s, logging one QSO within 30 ms (also while the whole
// log is being rewritten, and as the first QSO after a rewrite was asked for), within 50 ms
// at the worst while rewrites run on a disk whose every sync takes 500 ms, the previous-QSO
// lookup for a typed two-letter prefix within 20 ms, a grid filter within 50 ms.
#include "bench/BenchLog.h"
#include "bench/BenchTargets.h"
#include "log/LogFileWriter.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QSet>
#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <dlfcn.h>
#include <functional>
#include <memory>
#include <thread>

// A slow disk or a network folder: while set, every sync of this program takes that long.
static std::atomic<int> SyncDelayMs{0};

extern "C" int fsync(int fd)
{
    using TSync = int (*)(int);
    static const auto real = reinterpret_cast<TSync>(::dlsym(RTLD_NEXT, "fsync"));
    if (const int ms = SyncDelayMs.load())
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    return real(fd);
}

namespace {

TBenchTargets Targets;
std::vector<std::function<void()>> Checks;

TBigLog& Big()
{
    static TBigLog log;
    return log;
}

// A QSO with the next call on a band and in a mode, each a second after the one before (all
// after the big log's): no two QSOs logged here are the same line, whatever calls come up.
void FillQSO(TLogRecord& r, TBigLog& big, const char* band, const char* mode)
{
    static qint64 logged = 0;
    const QDateTime t = QDateTime(QDate(2024, 1, 1), QTime(0, 0), Qt::UTC).addSecs(logged++);
    r.Clear();
    r.SetQSODateAsString(t.date().toString("yyyyMMdd"));
    r.SetTimeOnAsString(t.time().toString("hhmmss"));
    r.SetCall(big.NextCall());
    r.SetBandAsString(band);
    r.SetModeAsString(mode);
}

// Logs a QSO; the time the GUI thread spent on it, in ms.
double TimedAddQSO(TBigLog& big, const TLogRecord& r, benchmark::State& state)
{
    QElapsedTimer timer;
    timer.start();
    if (!big.Log.AddQSO(r))
        state.SkipWithError("AddQSO failed");
    return timer.nsecsElapsed() / 1e6;
}

void BM_Load(benchmark::State& state)
{
    TBigLog& big = Big();
    for (auto _ : state)
        big.Load();
    state.counters["QSOs"] = double(big.Log.LogBookCount());
}
BENCHMARK(BM_Load)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// Logging rebuilds the view: with the default view (0) or with a rare grid filter set (1).
void BM_AddQSO(benchmark::State& state)
{
    TBigLog& big = Big();
    TLogFilter f;
    if (state.range(0) == 1)
        f.SetDXCC("123");
    big.Log.FilterQSOs(f);
    TLogRecord r;
    for (auto _ : state) {
        FillQSO(r, big, "20m", "CW");
        if (!big.Log.AddQSO(r))
            state.SkipWithError("AddQSO failed");
    }
    big.Log.FilterQSOs(TLogFilter());
}
BENCHMARK(BM_AddQSO)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// Logging while the whole log is rewritten (a save after an edit): the line goes to the disk
// at once and the operator does not wait for the rewrite.  Each iteration saves the log and
// logs one QSO once the rewrite has begun; only the AddQSO is timed.
void BM_AddQSOWhileRewriting(benchmark::State& state)
{
    TBigLog& big = Big();
    auto begun = std::make_shared<std::atomic<bool>>(false);
    big.Log.FileWriter().SetBeforeRewrite([begun] { *begun = true; });
    TLogRecord r;
    std::vector<double> runs;
    for (auto _ : state) {
        *begun = false;
        big.Log.SaveLog();
        while (!*begun)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        FillQSO(r, big, "20m", "CW");
        runs.push_back(TimedAddQSO(big, r, state));
        state.SetIterationTime(runs.back() / 1e3);
        big.Log.WaitForWriter();
    }
    big.Log.FileWriter().SetBeforeRewrite(nullptr);
    Checks.push_back([runs] {
        Targets.Times("Logging a QSO while the log is rewritten (GUI time)", runs, 30, TBenchTargets::Median);
    });
}
BENCHMARK(BM_AddQSOWhileRewriting)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

// The first QSO logged right after a rewrite was asked for: the rewrite's snapshot of the
// lines must not make this insert copy the whole log.
void BM_FirstQSOAfterRewriteRequest(benchmark::State& state)
{
    TBigLog& big = Big();
    TLogRecord r;
    std::vector<double> runs;
    for (auto _ : state) {
        big.Log.SaveLog();
        FillQSO(r, big, "40m", "SSB");
        runs.push_back(TimedAddQSO(big, r, state));
        state.SetIterationTime(runs.back() / 1e3);
        big.Log.WaitForWriter();
    }
    Checks.push_back([runs] {
        Targets.Times("The first QSO logged after a rewrite request (GUI time)", runs, 30, TBenchTargets::Median);
    });
}
BENCHMARK(BM_FirstQSOAfterRewriteRequest)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

// A disk whose every sync takes 500 ms: QSOs are logged every 25 ms while three whole
// rewrites run; no AddQSO waits for a sync, and afterwards every line is in the file once.
void BM_AddQSOWithSlowSync(benchmark::State& state)
{
    TBigLog& big = Big();
    TLogRecord r;
    std::vector<double> runs;
    SyncDelayMs = 500;
    for (auto _ : state) {
        for (int rewrite = 0; rewrite < 3; ++rewrite) {
            big.Log.SaveLog();
            for (int i = 0; i < 60; ++i) {
                FillQSO(r, big, "17m", "FT8");
                runs.push_back(TimedAddQSO(big, r, state));
                std::this_thread::sleep_for(std::chrono::milliseconds(25));
                QCoreApplication::processEvents();
            }
        }
        big.Log.WaitForWriter();
    }
    SyncDelayMs = 0;
    // The file: the header, then every line of the list once.
    QFile f(big.Log.FullLogFileName());
    QStringList file;
    if (f.open(QIODevice::ReadOnly))
        file = QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    const QStringList book = big.Log.LogBook();
    const QSet<QString> unique(file.cbegin(), file.cend());
    const auto inFile = std::count_if(book.cbegin(), book.cend(), [&unique](const QString& l) { return unique.contains(l); });
    Checks.push_back([runs, lines = file.size(), unique = unique.size(), inFile, qsos = book.size()] {
        Targets.Times("Logging while rewrites run, every sync 500 ms (GUI time)", runs, 50, TBenchTargets::Worst);
        Targets.Count("Lines in the file after them, the header included", lines, qsos + 1);
        Targets.Count("Lines in the file once", unique, lines);
        Targets.Count("QSOs of the list in the file", inFile, qsos);
    });
}
BENCHMARK(BM_AddQSOWithSlowSync)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// Typing a call: the entry panel looks up the previous QSOs from the second character on.
void BM_PreviousQSOLookup(benchmark::State& state)
{
    TBigLog& big = Big();
    const QString prefix = state.range(0) == 0 ? QStringLiteral("DL") : QStringLiteral("DL1A");
    for (auto _ : state)
        big.Log.FindQSOsLogPanel(prefix, bd20, mCW);
    state.counters["rows"] = double(big.Log.LogDataList().size());
}
BENCHMARK(BM_PreviousQSOLookup)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// Grid filters: rare ones read the whole log; the default view stops after MaxQSOs rows.
void BM_Filter(benchmark::State& state)
{
    TBigLog& big = Big();
    TLogFilter f;
    switch (state.range(0)) {
    case 0: break; // no filter: the newest 3000 QSOs
    case 1: f.SetCall("VK9"); break;
    case 2: f.SetDXCC("123"); break;
    case 3: f.SetComment("signal"); f.SetMode("JT65"); f.SetBand("2m"); break;
    case 4: f.SetQSODate("200403"); break;
    }
    for (auto _ : state)
        big.Log.FilterQSOs(f);
    state.counters["rows"] = double(big.Log.LogDataList().size());
    big.Log.FilterQSOs(TLogFilter());
}
BENCHMARK(BM_Filter)->DenseRange(0, 4)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SearchLog(benchmark::State& state)
{
    TBigLog& big = Big();
    int found = 0;
    for (auto _ : state)
        found += big.Log.SearchLog(big.NextCall(), bd20, mtCW);
    benchmark::DoNotOptimize(found);
}
BENCHMARK(BM_SearchLog);

} // namespace

int main(int argc, char** argv)
{
    RequireInputs("vx_bench_logbook", {MasterScpFile});
    QCoreApplication app(argc, argv);
    const int result = RunBenchmarks(argc, argv);
    for (const auto& check : Checks)
        check();
    return result != 0 ? result : Targets.ExitCode();
}
