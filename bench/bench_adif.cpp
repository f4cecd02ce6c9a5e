// ADIF targets, run on two cores (taskset -c 0,1): the 6191-record ADIF 3.1.6 test file
// parsed within 0.2 s; 200,000 records into an empty log within 2.5 s to OnLogImport, with
// the peak memory of import and reload at most twice that of loading the log, and logging a
// QSO meanwhile within 30 ms of GUI time, also while the import's result is written and
// loaded; 100,000 records merged into a 200,000-QSO log within 10 s; an ADIF export of
// 200,000 QSOs within 1 s, every QSO of the log in it; 16,000 records whose lengths are
// overstated read within 5 times the time of the same records counted right; two shapes of
// damaged lengths (lengths shrinking past the end of the file, lengths ending inside a short
// field's value), each also over text of multi-byte letters and line ends, read within 10 times
// a file of the same size counted right, at four sizes from 136 KB to 12 MB.  The 200,000-
// record import is printed beside the reader's own time for the same file.
// Logging meanwhile, the overstated and damaged lengths and the export's record count are
// checked at the end of the run; the exit code is 1 when one is missed.
#include "bench/BenchData.h"
#include "bench/BenchTargets.h"
#include "bench/BenchWait.h"
#include "log/ADIFReader.h"
#include "log/LogADIFUtils.h"
#include "log/LogInterface.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <malloc.h>
#include <memory>
#include <vector>

namespace {

const QString MyCall = QStringLiteral("OWN1");

// Checked after the benchmarks ran, in the order they ran.
TBenchTargets Targets;
std::vector<std::function<void()>> Checks;

// Resident and peak resident memory of the process in MiB.
double StatusMiB(const char* key)
{
    QFile f("/proc/self/status");
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : f.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(qstrlen(key)).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return 0;
}

// Gives freed memory back and starts a new peak; returns the resident size now.
double ResetPeak()
{
    malloc_trim(0);
    QFile f("/proc/self/clear_refs");
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
    return StatusMiB("VmRSS:");
}

// Real calls, QSOs spread over twenty years, every band and some modes.
class TQSOGenerator {
public:
    TQSOGenerator()
        : FCalls(MasterCalls())
    {
        if (FCalls.empty())
            FCalls.push_back(QStringLiteral("DL1ABC"));
    }

    QString Line(int i, int count)
    {
        static const char* bands[] = {"160m", "80m", "40m", "30m", "20m", "17m", "15m", "12m", "10m", "6m", "2m"};
        static const char* modes[] = {"CW", "SSB", "FT8", "RTTY", "FT8", "FT4"};
        const QDateTime start(QDate(2004, 1, 1), QTime(0, 0), Qt::UTC);
        const qint64 step = qint64(20) * 365 * 24 * 3600 / count;
        const QDateTime t = start.addSecs(i * step + FRng.bounded(int(step)));
        FRecord.Clear();
        FRecord.SetStationCallsign(MyCall);
        FRecord.SetQSODateAsString(t.date().toString("yyyyMMdd"));
        FRecord.SetTimeOnAsString(t.time().toString("hhmmss"));
        FRecord.SetCall(FCalls[FRng.bounded(int(FCalls.size()))]);
        FRecord.SetBandAsString(bands[FRng.bounded(11)]);
        FRecord.SetModeAsString(modes[FRng.bounded(6)]);
        FRecord.SetRSTSent("599");
        FRecord.SetRSTRcvd("579");
        FRecord.SetComment("tnx fer QSO");
        FRecord.SetCQZone(QString::number(1 + FRng.bounded(40)));
        return FRecord.QSOLine();
    }

    TLogRecord& Record() { return FRecord; }

private:
    std::vector<QString> FCalls;
    QRandomGenerator FRng{36};
    TLogRecord FRecord;
};

void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
}

// An ADIF file of the given QSO lines.
void WriteADIF(const QString& path, const QStringList& lines)
{
    QByteArray bytes = "Generated for the benchmark\r\n<PROGRAMID:5>bench <EOH>\r\n";
    TLogRecord r;
    for (const QString& line : lines)
        bytes += r.GetADIFRecord(line).toUtf8() + "\r\n";
    WriteFile(path, bytes);
}

void WriteLog(const QString& path, const QStringList& lines)
{
    QByteArray bytes = TLogRecord::FileHeader().toUtf8() + "\r\n";
    for (const QString& line : lines)
        bytes += line.toUtf8() + "\r\n";
    WriteFile(path, bytes);
}

// A logbook over a log file of a private folder, opened and loaded.
struct TOpenLog {
    explicit TOpenLog(const QString& folder, const QString& name)
    {
        Log.SetMyCall(MyCall);
        Log.SetLogFolder(folder);
        Log.SetLogFileName(name);
        Log.OnLogLoaded = [this] { ++Loaded; };
        Log.OnLogImport = [this](const QString&, bool, int32_t, int32_t inserted, int32_t updated, int32_t) {
            Inserted = inserted;
            Updated = updated;
            ++Imports;
        };
        Log.Open();
        BenchWait([this] { return Loaded > 0; });
    }
    TLogInterface Log;
    int Loaded = 0;
    int Imports = 0;
    int Inserted = 0;
    int Updated = 0;
};

struct TData {
    TData()
    {
        qputenv("XDG_DATA_HOME", (Root.path() + "/data").toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", (Root.path() + "/config").toLocal8Bit());
        TQSOGenerator gen;
        for (int i = 0; i < 200000; ++i)
            Log200k << gen.Line(i, 200000);
        WriteADIF(Root.filePath("200k.adi"), Log200k);
        // Half of them QSOs of the log (updated), half new ones (inserted).
        QStringList merge;
        for (int i = 0; i < 100000; ++i)
            merge << (i % 2 ? Log200k[i * 2] : gen.Line(i, 100000));
        WriteADIF(Root.filePath("100k.adi"), merge);
    }
    QTemporaryDir Root;
    QStringList Log200k;
};

TData& Data()
{
    static TData data;
    return data;
}

// An import of an ADIF file of the data folder into a new log of the given lines: the time to
// OnLogImport in ms and its counts.  The reload after it is waited for, the log removed.
struct TImportRun {
    double Ms = 0;
    int Inserted = 0;
    int Updated = 0;
};

TImportRun TimeImport(const QString& logName, const QStringList& logLines, const QString& adifName)
{
    TData& data = Data();
    WriteLog(data.Root.filePath(logName), logLines);
    TImportRun run;
    {
        TOpenLog open(data.Root.path(), logName);
        QElapsedTimer timer;
        timer.start();
        open.Log.ADIFImport(data.Root.filePath(adifName));
        BenchWait([&] { return open.Imports > 0; });
        run = {timer.nsecsElapsed() / 1e6, open.Inserted, open.Updated};
        BenchWait([&] { return !open.Log.LogIsLoading(); });
    }
    QFile::remove(data.Root.filePath(logName));
    return run;
}

void BM_ParseTestFile(benchmark::State& state)
{
    const QString file = QStringLiteral(VX_TESTDATA_DIR "/adif/ADIF_316_test_QSOs_2025_08_27.adi");
    int records = 0;
    for (auto _ : state) {
        vx::adif::TADIFReader reader;
        reader.Open(file);
        vx::adif::TADIFRecord r;
        records = 0;
        while (reader.Next(r))
            ++records;
    }
    state.counters["records"] = records;
}
BENCHMARK(BM_ParseTestFile)->Unit(benchmark::kMillisecond)->UseRealTime();

// Records read by the reader alone.
int ReadAll(const QString& file)
{
    vx::adif::TADIFReader reader;
    reader.Open(file);
    vx::adif::TADIFRecord r;
    int records = 0;
    while (reader.Next(r))
        ++records;
    return records;
}

// 16,000 records whose CALL states a length of 999,999 (1.4 MB), against the same records
// with the right length: reading stops where a value is settled, so the overstated lengths
// cost at most 5 times as much.
void BM_ParseLengths(benchmark::State& state)
{
    static std::vector<double> runs[2];
    const bool overstated = state.range(0) != 0;
    const QString file = Data().Root.filePath(overstated ? "overstated.adi" : "counted.adi");
    if (!QFileInfo::exists(file)) {
        QByteArray bytes = "Generated for the benchmark\r\n<PROGRAMID:5>bench <EOH>\r\n";
        for (int i = 0; i < 16000; ++i)
            bytes += QByteArray(overstated ? "<CALL:999999>" : "<CALL:6>") +
                     "DL1ABC <QSO_DATE:8>20240101 <TIME_ON:6>120000 <BAND:3>20m <MODE:2>CW <EOR>\r\n";
        WriteFile(file, bytes);
    }
    int records = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        records = ReadAll(file);
        runs[overstated].push_back(timer.nsecsElapsed() / 1e6);
    }
    state.counters["records"] = records;
    state.counters["MB"] = QFileInfo(file).size() / 1e6;
    if (overstated) {
        Checks.push_back([records] {
            Targets.Count("Records with overstated lengths read", records, 16000);
            std::vector<double> counted = runs[0];
            if (counted.empty()) {
                Targets.Fail("Overstated lengths: the same records with right lengths were not read");
                return;
            }
            std::sort(counted.begin(), counted.end());
            Targets.Times("16,000 records with overstated lengths (5x the right lengths)", runs[1],
                          5 * counted[counted.size() / 2], TBenchTargets::Median);
        });
    }
}
BENCHMARK(BM_ParseLengths)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

// Damaged lengths of two shapes, each against a file of the same size whose lengths are right,
// at 8,000 tags and 2, 4 and 32 times as many (136 KB to 12 MB): reading stays linear in the
// file's size whatever the lengths say.
//  - Shrinking: "<COMMENT:9000000><COMMENT:8999980>..." with no <EOR>: every length runs past
//    the end of the file.
//  - ShortFieldEnd: one record of fields whose lengths end, in turn, inside the values of the two
//    short fields at its end ("<NAME:4>abcd <QTH:4>wxyz <EOR>").
// Each shape also with text of letters of two to four bytes and CR LF or LF line ends after
// every tag, where a length is read in bytes and with changed line ends as well as in characters
// (against right lengths over the same text).  Each size is held to 10 times the right lengths
// of its size; the times of the sizes are
// printed side by side, and each shape's records are counted.
enum TDamage { RightLengths, Shrinking, ShortFieldEnd, ShrinkingText, ShortFieldEndText, RightLengthsText };
constexpr TDamage DamageShapes[] = {Shrinking, ShortFieldEnd, ShrinkingText, ShortFieldEndText};
constexpr int DamageScales[] = {1, 2, 4, 32};
constexpr int DamageSizes = int(std::size(DamageScales));

QByteArray DamagedFile(TDamage shape, int tags, qsizetype size)
{
    QByteArray bytes = "Generated for the benchmark\r\n<PROGRAMID:5>bench <EOH>\r\n";
    // After each tag of the text shapes: seven characters (the emoji one of them), 15 or 14 bytes.
    const QByteArray texts[] = {"\xd0\xb0\xd0\xb1\xd0\xb2\xe6\x9d\xb1\xf0\x9f\x98\x80\r\n",
                                "\xd0\xb0\xd0\xb1\xd0\xb2\xe6\x9d\xb1\xf0\x9f\x98\x80 \n"};
    if (shape == Shrinking || shape == ShrinkingText) {
        for (int k = 0; k < tags; ++k) {
            bytes += "<COMMENT:" + QByteArray::number(9000000 - 20 * k) + ">";
            if (shape == ShrinkingText)
                bytes += texts[k % 2];
        }
        return bytes;
    }
    if (shape == ShortFieldEnd || shape == ShortFieldEndText) {
        // Every field is "<COMMENT:nnnnnnn>abcde " (zero-padded lengths, 23 characters), or the
        // tag and a text of seven; the lengths (in characters) of even fields end inside NAME's
        // value, those of odd ones inside QTH's.
        const QByteArray tail = "<NAME:4>abcd <QTH:4>wxyz <EOR>\r\n";
        const qsizetype field = shape == ShortFieldEnd ? 23 : 24;
        const qsizetype start = bytes.size();
        const qsizetype inName = start + tags * field + 10;
        const qsizetype inQTH = start + tags * field + 23;
        for (int k = 0; k < tags; ++k) {
            const qsizetype valueStart = start + k * field + 17;
            const qsizetype end = k % 2 == 0 ? inName : inQTH;
            bytes += "<COMMENT:" + QByteArray::number(end - valueStart).rightJustified(7, '0') + ">" +
                     (shape == ShortFieldEnd ? QByteArray("abcde ") : texts[k % 2]);
        }
        return bytes + tail;
    }
    // Right lengths: QSO records up to the given size, for the text shapes with the same text in
    // a comment.
    const QByteArray record = shape == RightLengthsText
                                  ? "<CALL:6>DL1ABC <QSO_DATE:8>20240101 <COMMENT:7>" + texts[0] + "<EOR>\r\n"
                                  : "<CALL:6>DL1ABC <QSO_DATE:8>20240101 <COMMENT:11>tnx fer QSO <EOR>\r\n";
    bytes.reserve(size + record.size());
    while (bytes.size() < size)
        bytes += record;
    return bytes;
}

struct TDamageRuns {
    std::vector<double> Ms;
    qsizetype Bytes = 0;
    int Records = 0;
};
// By what is read (right lengths or the shape), the damaged shape and the size.
TDamageRuns DamageRuns[2][5][DamageSizes];

double MedianOf(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

void BM_DamagedShapes(benchmark::State& state)
{
    static QTemporaryDir dir;
    const TDamage shape = TDamage(state.range(0));
    const bool damaged = state.range(1) != 0;
    const int size = int(state.range(2));
    const QByteArray bad = DamagedFile(shape, 8000 * DamageScales[size], 0);
    const bool text = shape == ShrinkingText || shape == ShortFieldEndText;
    const QByteArray bytes = damaged ? bad : DamagedFile(text ? RightLengthsText : RightLengths, 0, bad.size());
    const QString file = dir.filePath(QStringLiteral("damaged-%1-%2-%3.adi").arg(shape).arg(damaged).arg(size));
    if (!QFileInfo::exists(file))
        WriteFile(file, bytes);
    TDamageRuns& runs = DamageRuns[damaged][shape][size];
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        runs.Records = ReadAll(file);
        runs.Ms.push_back(timer.nsecsElapsed() / 1e6);
    }
    runs.Bytes = bytes.size();
    state.counters["KB"] = bytes.size() / 1e3;
    state.counters["records"] = runs.Records;
    if (shape != ShortFieldEndText || !damaged || size != DamageSizes - 1)
        return;
    Checks.push_back([] {
        for (TDamage s : DamageShapes) {
            const char* name = s == Shrinking       ? "Lengths shrinking past the end of the file"
                               : s == ShortFieldEnd ? "Lengths ending inside a short field's value"
                               : s == ShrinkingText ? "Lengths shrinking past the end over multi-byte text"
                                                    : "Lengths ending inside a short field's value over multi-byte text";
            QStringList sizes;
            for (int size = 0; size < DamageSizes; ++size) {
                const TDamageRuns& right = DamageRuns[0][s][size];
                const TDamageRuns& bad = DamageRuns[1][s][size];
                if (right.Ms.empty() || bad.Ms.empty()) {
                    Targets.Fail(std::string(name) + ": not run at every size, or without right lengths");
                    return;
                }
                // Below half a millisecond a figure is mostly the file's opening.
                Targets.Times(QStringLiteral("%1, %2 KB (10x right lengths)")
                                  .arg(QLatin1String(name))
                                  .arg(bad.Bytes / 1000)
                                  .toStdString(),
                              bad.Ms, 10 * std::max(MedianOf(right.Ms), 0.5), TBenchTargets::Median);
                sizes << QStringLiteral("%1 tags %2 ms (right lengths %3 ms)")
                             .arg(8000 * DamageScales[size])
                             .arg(MedianOf(bad.Ms), 0, 'f', 1)
                             .arg(MedianOf(right.Ms), 0, 'f', 1);
            }
            std::printf("  %s: %s\n", name, qPrintable(sizes.join(QStringLiteral(", "))));
            std::fflush(stdout);
        }
        // Lengths past the end and no <EOR>: no record.  The one long record is read as one.
        for (int size = 0; size < DamageSizes; ++size) {
            const QString tags = QString::number(8000 * DamageScales[size]);
            for (const TDamage s : {Shrinking, ShrinkingText})
                Targets.Count(("Records of " + tags + " shrinking lengths" + (s == ShrinkingText ? " over text" : ""))
                                  .toStdString(),
                              DamageRuns[1][s][size].Records, 0);
            for (const TDamage s : {ShortFieldEnd, ShortFieldEndText})
                Targets.Count(("Records of " + tags + " lengths ending in a short field" +
                               (s == ShortFieldEndText ? " over text" : ""))
                                  .toStdString(),
                              DamageRuns[1][s][size].Records, 1);
        }
    });
}
BENCHMARK(BM_DamagedShapes)
    ->ArgNames({"shape", "damaged", "size"})
    ->ArgsProduct({{Shrinking, ShortFieldEnd, ShrinkingText, ShortFieldEndText}, {0, 1}, {0, 1, 2, 3}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(7);

// The 200,000-record file: the reader alone, and an import into an empty log to OnLogImport
// (the GUI thread asleep in its event loop meanwhile), printed side by side at the end.
std::vector<double> Parse200kRuns;
std::vector<double> Import200kRuns;

void BM_Parse200k(benchmark::State& state)
{
    const QString file = Data().Root.filePath("200k.adi");
    int records = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        records = ReadAll(file);
        Parse200kRuns.push_back(timer.nsecsElapsed() / 1e6);
    }
    state.counters["records"] = records;
}
BENCHMARK(BM_Parse200k)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_Import200k(benchmark::State& state)
{
    int n = 0;
    for (auto _ : state) {
        const TImportRun run = TimeImport(QStringLiteral("import%1.log").arg(n++), {}, QStringLiteral("200k.adi"));
        state.SetIterationTime(run.Ms / 1e3);
        Import200kRuns.push_back(run.Ms);
        if (run.Inserted != 200000)
            state.SkipWithError("not every record was inserted");
    }
    Checks.push_back([] {
        const auto runs = [](std::vector<double> v) {
            std::sort(v.begin(), v.end());
            QStringList each;
            for (double ms : v)
                each << QString::number(ms, 'f', 0);
            return QStringLiteral("median %1 ms (%2)")
                .arg(v.empty() ? 0.0 : v[v.size() / 2], 0, 'f', 1)
                .arg(each.join(QStringLiteral(", ")));
        };
        std::printf("200,000 records: import to OnLogImport %s; the reader alone %s\n", qPrintable(runs(Import200kRuns)),
                    qPrintable(runs(Parse200kRuns)));
        std::fflush(stdout);
    });
}
BENCHMARK(BM_Import200k)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

// 200,000 records into an empty log, a QSO logged every 20 ms meanwhile; then the memory of
// loading the result alone.  OnLogImport comes once the log is written.
void BM_ImportIntoEmptyLog(benchmark::State& state)
{
    TData& data = Data();
    double importMiB = 0;
    double loadMiB = 0;
    // GUI time of logging while the merge runs, and while its result is written and loaded
    // (the one writer appends after the final write).
    std::vector<double> duringMerge;
    std::vector<double> behindWrite;
    int n = 0;
    for (auto _ : state) {
        const QString name = QStringLiteral("empty%1.log").arg(n++);
        WriteLog(data.Root.filePath(name), {});
        {
            auto open = std::make_unique<TOpenLog>(data.Root.path(), name);
            const double base = ResetPeak();
            QElapsedTimer timer;
            timer.start();
            open->Log.ADIFImport(data.Root.filePath("200k.adi"));
            TLogRecord r;
            int logged = 0;
            while (open->Imports == 0) {
                // One QSO every 20 ms, as an operator in a hurry; the events run meanwhile.
                QDeadlineTimer next(20);
                while (!next.hasExpired() && open->Imports == 0) {
                    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
                    QThread::msleep(1);
                }
                if (open->Imports > 0)
                    break;
                r.Clear();
                r.SetQSODateAsString("20240101");
                r.SetTimeOnAsString(QStringLiteral("%1").arg(logged++ % 86400, 6, 10, QChar('0')));
                r.SetCall("DURING" + QString::number(logged));
                // Once the merge is applied the log counts as loading while its result is
                // written (and OnLogImport follows that write).
                const bool merging = !open->Log.LogIsLoading();
                QElapsedTimer add;
                add.start();
                open->Log.AddQSO(r);
                (merging ? duringMerge : behindWrite).push_back(add.nsecsElapsed() / 1e6);
            }
            state.SetIterationTime(timer.nsecsElapsed() / 1e9);
            if (open->Inserted != 200000)
                state.SkipWithError("not every record was inserted");
            BenchWait([&] { return !open->Log.LogIsLoading(); });
            importMiB = StatusMiB("VmHWM:") - base;
        }
        const double base = ResetPeak();
        {
            TOpenLog loaded(data.Root.path(), name);
            loadMiB = StatusMiB("VmHWM:") - base;
        }
        QFile::remove(data.Root.filePath(name));
    }
    state.counters["import+reload MiB"] = importMiB;
    state.counters["load MiB"] = loadMiB;
    state.counters["ratio"] = loadMiB > 0 ? importMiB / loadMiB : 0;
    const auto worst = [](const std::vector<double>& v) { return v.empty() ? 0.0 : *std::max_element(v.begin(), v.end()); };
    state.counters["AddQSO merging ms"] = worst(duringMerge);
    state.counters["AddQSO writing ms"] = worst(behindWrite);
    // Judged by the median: a call the system kept waiting on a busy machine is not the
    // logbook's; one that waits for the writer waits every time.
    Checks.push_back([duringMerge, behindWrite] {
        Targets.Times("Logging a QSO while an import merges (GUI time)", duringMerge, 30, TBenchTargets::Median);
        Targets.Times("Logging a QSO while the import's result is written (GUI time)", behindWrite, 30,
                      TBenchTargets::Median);
    });
}
BENCHMARK(BM_ImportIntoEmptyLog)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

void BM_Merge100kInto200k(benchmark::State& state)
{
    int n = 0;
    for (auto _ : state) {
        const TImportRun run = TimeImport(QStringLiteral("big%1.log").arg(n++), Data().Log200k, QStringLiteral("100k.adi"));
        state.SetIterationTime(run.Ms / 1e3);
        state.counters["inserted"] = run.Inserted;
        state.counters["updated"] = run.Updated;
    }
}
BENCHMARK(BM_Merge100kInto200k)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(2);

void BM_Export200k(benchmark::State& state)
{
    TData& data = Data();
    WriteLog(data.Root.filePath("export.log"), data.Log200k);
    TOpenLog open(data.Root.path(), "export.log");
    for (auto _ : state) {
        if (!open.Log.ADIFExport(data.Root.filePath("export.adi"), false, "19450101"))
            state.SkipWithError("nothing exported");
    }
    state.counters["QSOs"] = double(open.Log.LogBookCount());
    // Every QSO of the log, read back as records.
    long long records = 0;
    vx::adif::TADIFReader reader;
    if (reader.Open(data.Root.filePath("export.adi"))) {
        vx::adif::TADIFRecord r;
        while (reader.Next(r))
            ++records;
    }
    const QStringList book = open.Log.LogBook();
    const auto own = std::count_if(book.cbegin(), book.cend(),
                                   [](const QString& line) { return line.startsWith(MyCall + QLatin1Char(';')); });
    Checks.push_back([records, own] { Targets.Count("ADIF export: records in the file", records, own); });
}
BENCHMARK(BM_Export200k)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int result = RunBenchmarks(argc, argv);
    for (const auto& check : Checks)
        check();
    return result != 0 ? result : Targets.ExitCode();
}
