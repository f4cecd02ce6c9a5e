// The writer never holds the file lock while the disk syncs: on a slow disk or a network
// folder a sync takes long, and logging must not wait for it.
#include "LogFixture.h"

#include "log/LogFileWriter.h"

#include <QTemporaryDir>
#include <chrono>
#include <dlfcn.h>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

namespace {

std::mutex SyncHookMutex;
std::function<void()> BeforeSync;

} // namespace

// Every sync of this test program goes through here; a test may run something first.
extern "C" int fsync(int fd)
{
    using TSync = int (*)(int);
    static const auto real = reinterpret_cast<TSync>(::dlsym(RTLD_NEXT, "fsync"));
    std::function<void()> hook;
    {
        std::lock_guard lock(SyncHookMutex);
        hook = BeforeSync;
    }
    if (hook)
        hook();
    return real(fd);
}

namespace {

class SyncHook {
public:
    explicit SyncHook(std::function<void()> hook)
    {
        std::lock_guard lock(SyncHookMutex);
        BeforeSync = std::move(hook);
    }
    ~SyncHook()
    {
        std::lock_guard lock(SyncHookMutex);
        BeforeSync = nullptr;
    }
};

} // namespace

// At every sync of a rewrite a QSO is appended from another thread: each append is done
// while the sync waits (none finds the lock taken), so every line, those appended in the
// moment before the rename included, is in the file once.  The rewrites are asked for as the
// logbook asks: the lines handed on hold every append confirmed before the request (a rewrite
// adds only what is appended after it), so an append and its joining the lines are one step.
TEST(LogFileWriter, NoAppendWaitsForASync)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("sync.log");
    TLogFileWriter writer;
    ASSERT_TRUE(writer.NewFile(path).Ok);
    QStringList lines;
    for (int i = 0; i < 1000; ++i)
        lines << QSOLine(QStringLiteral("DL%1AA").arg(i), "20240101", QStringLiteral("%1").arg(i, 6, 10, QChar('0')));

    std::atomic<int> syncs{0};
    std::atomic<int> blocked{0};
    QStringList appended;
    std::mutex appendedMutex;
    // Appends that found the lock taken finish once it is let go; they are waited for last.
    std::vector<std::thread> late;
    {
        SyncHook hook([&] {
            const int n = ++syncs;
            const QString line = QSOLine(QStringLiteral("K%1SYNC").arg(n), "20240102", "120000");
            auto done = std::make_shared<std::promise<void>>();
            std::thread append([&, line, done] {
                {
                    std::lock_guard lock(appendedMutex);
                    if (writer.Append(path, line).Ok)
                        appended << line;
                }
                done->set_value();
            });
            if (done->get_future().wait_for(std::chrono::seconds(5)) == std::future_status::ready) {
                append.join();
            } else {
                ++blocked; // the lock is held across this sync
                late.push_back(std::move(append));
            }
        });
        for (int round = 0; round < 3; ++round) {
            std::lock_guard lock(appendedMutex);
            writer.Rewrite(path, vx::loglines::TLineSnapshot(lines + appended), nullptr);
        }
        writer.Flush();
    }
    for (std::thread& t : late)
        t.join();
    EXPECT_EQ(blocked.load(), 0) << "an append waited for the disk's sync";
    EXPECT_GE(syncs.load(), 2);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList file = QString::fromUtf8(f.readAll()).split("\r\n", Qt::SkipEmptyParts);
    ASSERT_FALSE(appended.isEmpty());
    for (const QString& line : lines + appended)
        EXPECT_EQ(file.count(line), 1) << line.toStdString();
    EXPECT_EQ(file.size(), 1 + lines.size() + appended.size());
}
