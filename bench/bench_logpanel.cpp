// QSO entry panel targets with a log of 200,000 QSOs and the real cty.dat: typing a call key by
// key, each keystroke's handling (country lookup, previous QSOs, worked-station summary, action
// states) within 20 ms on 2 cores (run it under `taskset -c 0,1`), and the previous-QSO lookup
// itself within 2 ms.
// With the log grid beside it, as on the main window (checked; the exit code is 1 when one is
// missed): a QSO logged while the grid shows its row limit of 3000 costs the GUI thread within
// 2 ms of one logged with the grid showing every QSO (median; that one within 30 ms), and a QSO
// logged the moment the log starts loading within 30 ms (worst), by the logbook that read it
// before or by one that never did, as at the program's start, whatever its text: a QSO that is
// not plain ASCII, logged by a logbook that never read the log, waits for the load's first pass
// over the file (which tells the encoding to write it in).
#include "bench/BenchLog.h"
#include "bench/BenchTargets.h"
#include "core/DataFiles.h"
#include "dx/DXSpots.h"
#include "log/widgets/LogPanel.h"
#include "log/widgets/LogbookPanelVST.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTime>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <functional>
#include <memory>
#include <vector>

namespace {

TBenchTargets Targets;
std::vector<std::function<void()>> Checks;

const QString TypedCall = QStringLiteral("DL1ABC");

// The big log with the country files beside it, the spot engine and a wired panel.
class TPanelRig {
public:
    TPanelRig()
        : Big(false)
    {
        InstallDataFiles(ShippedDataFolder(), QString());
        const QString cty = QStringLiteral(VX_TESTDATA_DIR "/cty/");
        QFile::copy(cty + "bigcty_cty.dat", GetCommonDataFileName("cty.dat"));
        QFile::copy(cty + "cty_wt_mod_2024.03.11.dat", GetCommonDataFileName("cty_wt_mod.dat"));
        Big.Load();
        Spots.SetMyCall(MyCall);
        Spots.Open();
        Panel.SetLogInterface(&Big.Log);
        Panel.SetDXSpots(&Spots);
        Panel.SetLogQSOAction(&LogQSO);
        Panel.SetAddSpotToBandmapAction(&AddSpot);
        Panel.Open();
        Panel.SetBandA(bd20);
        Call = Panel.findChild<QLineEdit*>(QStringLiteral("CallEdit"));
    }

    // One key as the keyboard delivers it.
    void Press(QChar c)
    {
        // Qt's key codes of letters and digits are their upper-case characters.
        QKeyEvent press(QEvent::KeyPress, c.toUpper().unicode(), Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(Call, &press);
    }

    // The log grid of the main window's "Log Book" tab, wired on first use: the typing
    // figures above are taken without it.
    TLogbookPanelVST& Grid()
    {
        if (!FGrid) {
            FGrid = std::make_unique<TLogbookPanelVST>();
            FGrid->resize(900, 600);
            FGrid->SetLogInterface(&Big.Log);
        }
        return *FGrid;
    }

    TBigLog Big;
    TDXSpots Spots;
    QAction LogQSO{QStringLiteral("Log QSO")};
    QAction AddSpot{QStringLiteral("Insert Call into Bandmap")};
    TLogPanel Panel;
    QLineEdit* Call = nullptr;

private:
    std::unique_ptr<TLogbookPanelVST> FGrid; // goes before the log it shows
};

// Made on first use and freed before the application object: widgets cannot outlive it.
std::unique_ptr<TPanelRig> TheRig;

TPanelRig& Rig()
{
    if (!TheRig)
        TheRig = std::make_unique<TPanelRig>();
    return *TheRig;
}

// Typing the whole call; the slowest keystroke is reported beside the mean.
void BM_TypeCall(benchmark::State& state)
{
    TPanelRig& rig = Rig();
    double slowest = 0;
    double total = 0;
    int keys = 0;
    for (auto _ : state) {
        state.PauseTiming();
        rig.Panel.ClearControls(false, true);
        state.ResumeTiming();
        for (QChar c : TypedCall) {
            QElapsedTimer t;
            t.start();
            rig.Press(c);
            const double ms = t.nsecsElapsed() / 1e6;
            slowest = std::max(slowest, ms);
            total += ms;
            ++keys;
        }
    }
    if (rig.Call->text() != TypedCall)
        state.SkipWithError("the call was not typed");
    state.counters["slowest_key_ms"] = slowest;
    state.counters["mean_key_ms"] = keys ? total / keys : 0;
    state.counters["QSOs"] = double(rig.Big.Log.LogBookCount());
}
BENCHMARK(BM_TypeCall)->Unit(benchmark::kMillisecond)->UseRealTime();

// The lookup of the earlier QSOs for each prefix the typing passes through.
void BM_PreviousQSOs(benchmark::State& state)
{
    TPanelRig& rig = Rig();
    const QString prefix = TypedCall.left(int(state.range(0)));
    for (auto _ : state)
        rig.Big.Log.FindQSOsLogPanel(prefix, bd20, mCW);
    state.counters["rows"] = double(rig.Big.Log.LogDataList().size());
}
BENCHMARK(BM_PreviousQSOs)->DenseRange(2, 6)->Unit(benchmark::kMillisecond)->UseRealTime();

// A QSO of the next call, each at a second of its own (after every QSO of the big log).
void NextQSO(TLogRecord& r, TBigLog& big, const QString& name = {})
{
    static int n = 0;
    const QDateTime t = QDateTime(QDate(2024, 2, 1), QTime(0, 0), Qt::UTC).addSecs(n++);
    r.Clear();
    r.SetStationCallsign(MyCall);
    r.SetQSODateAsString(t.date().toString("yyyyMMdd"));
    r.SetTimeOnAsString(t.time().toString("hhmmss"));
    r.SetCall(big.NextCall());
    r.SetBandAsString("20m");
    r.SetModeAsString("SSB");
    r.SetName(name);
}

// The GUI time of logging one QSO, in ms.
double TimedAddQSO(TLogInterface& log, const TLogRecord& r, benchmark::State& state)
{
    QElapsedTimer t;
    t.start();
    if (!log.AddQSO(r))
        state.SkipWithError("AddQSO failed");
    return double(t.nsecsElapsed()) / 1e6;
}

// Logging with the grid showing every QSO, then with the grid at its row limit of 3000: the
// count under it ("last 3000 of N QSOs") must cost the GUI thread next to nothing.
void BM_LogQSOAtTheGridsRowLimit(benchmark::State& state)
{
    TPanelRig& rig = Rig();
    TLogbookPanelVST& grid = rig.Grid();
    TLogRecord r;
    std::vector<double> runs[2];
    bool countRight[2] = {true, true};
    for (auto _ : state) {
        for (const int limited : {0, 1}) {
            state.PauseTiming();
            rig.Big.Log.SetMaxQSOs(limited ? 3000 : 0);
            rig.Big.Log.FilterQSOs();
            state.ResumeTiming();
            for (int i = 0; i < 20; ++i) {
                NextQSO(r, rig.Big);
                runs[limited].push_back(TimedAddQSO(rig.Big.Log, r, state));
            }
            const int qsos = rig.Big.Log.LogBookCount();
            const QString expected = limited ? QStringLiteral("last 3000 of %1 QSOs").arg(qsos)
                                             : QStringLiteral("%1 QSOs").arg(qsos);
            countRight[limited] = countRight[limited] && grid.CountLabel1()->text() == expected;
        }
    }
    Checks.push_back([runs0 = runs[0], runs1 = runs[1], right0 = countRight[0], right1 = countRight[1]] {
        Targets.Count("The count under the grid reads every QSO", right0, 1);
        Targets.Count("The count under the grid reads its limit and every QSO", right1, 1);
        std::vector<double> sorted = runs0;
        std::sort(sorted.begin(), sorted.end());
        const double unlimited = sorted.empty() ? 0 : sorted[sorted.size() / 2];
        Targets.Times("Logging with the grid showing every QSO (GUI time)", runs0, 30, TBenchTargets::Median);
        Targets.Times("Logging with the grid at its row limit (GUI time, +2 ms)", runs1, unlimited + 2,
                      TBenchTargets::Median);
    });
    rig.Big.Log.SetMaxQSOs(3000);
    rig.Big.Log.FilterQSOs();
}
BENCHMARK(BM_LogQSOAtTheGridsRowLimit)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

// A QSO logged the moment the log starts loading: by the logbook that loaded it before (0), or
// by a logbook that never read it, as at the program's start (1); its name plain ASCII (0) or
// not (1).  Only the AddQSO is timed; each load is waited for before the next.
void BM_LogQSOAsTheLogStartsLoading(benchmark::State& state)
{
    TPanelRig& rig = Rig();
    rig.Grid();
    const bool fresh = state.range(0) == 1;
    const bool plain = state.range(1) == 0;
    TLogRecord r;
    std::vector<double> runs;
    for (auto _ : state) {
        std::unique_ptr<TLogInterface> own;
        if (fresh) {
            own = std::make_unique<TLogInterface>();
            own->SetMyCall(MyCall);
            own->SetLogFolder(rig.Big.Log.LogFolder());
            own->SetLogFileName(rig.Big.Log.LogFileName());
        }
        TLogInterface& log = fresh ? *own : rig.Big.Log;
        int loaded = 0;
        const auto onLoaded = log.OnLogLoaded;
        log.OnLogLoaded = [&] {
            ++loaded;
            if (onLoaded)
                onLoaded();
        };
        NextQSO(r, rig.Big, plain ? QStringLiteral("Joe") : QStringLiteral("J\u00fcrgen"));
        if (!log.Open())
            state.SkipWithError("Open failed");
        runs.push_back(TimedAddQSO(log, r, state));
        state.SetIterationTime(runs.back() / 1e3);
        BenchWait([&] { return loaded > 0; }, 60000);
        log.WaitForWriter();
        log.OnLogLoaded = onLoaded;
        if (!log.LogBook().contains(r.QSOLine()))
            state.SkipWithError("the QSO is not in the log");
    }
    Checks.push_back([runs, fresh, plain] {
        const std::string what = std::string("Logging as the log starts loading, ") + (fresh ? "first load" : "read before") +
                                 (plain ? ", ASCII" : ", not ASCII");
        Targets.Times(what + " (GUI time)", runs, 30, TBenchTargets::Worst);
    });
}
BENCHMARK(BM_LogQSOAsTheLogStartsLoading)
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    const QString cty = QStringLiteral(VX_TESTDATA_DIR "/cty/");
    RequireInputs("vx_bench_logpanel", {MasterScpFile, cty + "bigcty_cty.dat", cty + "cty_wt_mod_2024.03.11.dat"});
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int result = RunBenchmarks(argc, argv);
    TheRig.reset();
    for (const auto& check : Checks)
        check();
    return result != 0 ? result : Targets.ExitCode();
}
