#include "platform/SaveFile.h"

#include "tests/support/FileSizeLimit.h"
#include "tests/support/OtherGroup.h"
#include "tests/support/PrivateMounts.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <algorithm>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

QByteArray Read(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

} // namespace

TEST(SaveFile, AShortWriteLeavesTheOldFileAndSaysSo)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("log.txt");
    ASSERT_EQ(vx::SaveFileAtomically(path, "old contents\r\n"), QString());
    {
        vxtest::FileSizeLimit limit(100);
        EXPECT_EQ(vx::SaveFileAtomically(path, QByteArray(1000, 'x')), "File too large");
    }
    EXPECT_EQ(Read(path), QByteArray("old contents\r\n"));
    EXPECT_EQ(vx::SaveFileAtomically(path, QByteArray(1000, 'x')), QString());
    EXPECT_EQ(Read(path), QByteArray(1000, 'x'));
}

TEST(SaveFile, AShortWriteCannotBeCommittedLater)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("wanted.dat");
    ASSERT_EQ(vx::SaveFileAtomically(path, "A=\r\n"), QString());
    vxtest::FileSizeLimit limit(10);
    QSaveFile file(path);
    ASSERT_TRUE(vx::OpenForAtomicWrite(file));
    EXPECT_FALSE(vx::WriteAll(file, QByteArray(1000, 'y')));
    EXPECT_FALSE(file.commit());
    EXPECT_EQ(Read(path), QByteArray("A=\r\n"));
}

TEST(SaveFile, AFolderThatDoesNotExistIsReported)
{
    QTemporaryDir dir;
    EXPECT_NE(vx::SaveFileAtomically(dir.filePath("no/such/folder/file.txt"), "x"), QString());
}

// A disk that fills up reports the system's reason, whether nothing or part of the file fits.
TEST(SaveFile, AFullDiskIsReportedWithTheSystemsReason)
{
    VX_RUN_IN_PRIVATE_MOUNTS();
    QTemporaryDir dir;
    const QString folder = dir.filePath("disk");
    ASSERT_TRUE(QDir().mkpath(folder));
    vxtest::TSmallDisk disk(folder, 64 * 1024);
    if (!disk.Mounted())
        GTEST_SKIP() << disk.Error().toStdString();
    const QString path = folder + "/log.txt";
    ASSERT_EQ(vx::SaveFileAtomically(path, "old contents\r\n"), QString());

    // Larger than the disk: the first part is written, the rest is refused.
    EXPECT_EQ(vx::SaveFileAtomically(path, QByteArray(100 * 1024, 'x')), "No space left on device");
    EXPECT_EQ(Read(path), QByteArray("old contents\r\n"));

    ASSERT_TRUE(disk.Fill());
    EXPECT_EQ(vx::SaveFileAtomically(path, QByteArray(8 * 1024, 'x')), "No space left on device");
    EXPECT_EQ(Read(path), QByteArray("old contents\r\n"));
    disk.Free();
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"log.txt"});
}

// Only the exact name our saves give their temporary files counts as a leftover: not a name a
// person may choose, nor one of the six random letters other programs' saves use.
TEST(SaveFile, LeftoversOfInterruptedSavesAreRecognisedByTheirExactName)
{
    const struct {
        const char* name;
        bool leftover;
    } cases[] = {
        {"log.txt.vxsave-0123456789ab.tmp", true},   {"log.txt.vxsave-ffffffffffff.tmp", true},
        {"log.txt.vxsave-0123456789AB.tmp", false},  {"log.txt.vxsave-0123456789a.tmp", false},
        {"log.txt.vxsave-0123456789abc.tmp", false}, {"log.txt.vxsave-0123456789ag.tmp", false},
        {"log.txt.vxsave-0123456789ab", false},      {"log.txt.vxsave-0123456789ab.tmp.bak", false},
        {"log.txt.vxsave0123456789ab.tmp", false},   {"other.txt.vxsave-0123456789ab.tmp", false},
        {"xlog.txt.vxsave-0123456789ab.tmp", false}, {"Log.txt.vxsave-0123456789ab.tmp", false},
        {"log.txt.aBcDeF", false},                   {"log.txt.Backup", false},
        {"log.txt.bak", false},                      {"log.txt", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(vx::IsSaveLeftover("/logs/log.txt", c.name), c.leftover) << c.name;

    // The name a save really gives its temporary file, beside the target.
    QTemporaryDir dir;
    const QString path = dir.filePath("log.txt");
    vx::TFileSave save(path);
    ASSERT_TRUE(save.Open()) << save.Error().toStdString();
    const QFileInfo temporary(save.TemporaryPath());
    EXPECT_EQ(temporary.absolutePath(), QFileInfo(path).absolutePath());
    EXPECT_TRUE(vx::IsSaveLeftover(path, temporary.fileName())) << temporary.fileName().toStdString();
}

// A save dropped before its commit leaves nothing behind and the old file as it was.
TEST(SaveFile, ASaveNotCommittedLeavesNoTrace)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("log.txt");
    ASSERT_EQ(vx::SaveFileAtomically(path, "old\r\n"), QString());
    {
        vx::TFileSave save(path);
        ASSERT_TRUE(save.Open());
        ASSERT_TRUE(save.Write("new\r\n"));
        ASSERT_TRUE(QFileInfo::exists(save.TemporaryPath()));
    }
    EXPECT_EQ(Read(path), QByteArray("old\r\n"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).join(' ').toStdString(),
              "log.txt");
}

// A replaced file keeps its mode (the settings store relies on 0600 staying so); a new one
// gets the usual mode.  Through a link the file it names is replaced and the link stays.
TEST(SaveFile, TheReplacedFileKeepsItsModeAndALinkStaysALink)
{
    QTemporaryDir dir;
    const mode_t oldMask = ::umask(022);
    const QString fresh = dir.filePath("new.txt");
    EXPECT_EQ(vx::SaveFileAtomically(fresh, "x"), QString());
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(fresh).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0644u);
    ::umask(oldMask);

    for (const mode_t mode : {mode_t(0600), mode_t(0640), mode_t(0604)}) {
        ASSERT_EQ(::chmod(QFile::encodeName(fresh).constData(), mode), 0);
        EXPECT_EQ(vx::SaveFileAtomically(fresh, "y"), QString());
        ASSERT_EQ(::stat(QFile::encodeName(fresh).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, mode);
    }

    const QString link = dir.filePath("link.txt");
    ASSERT_TRUE(QFile::link(fresh, link));
    EXPECT_EQ(vx::SaveFileAtomically(link, "through the link"), QString());
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(Read(fresh), QByteArray("through the link"));
    EXPECT_EQ(vx::RemoveSaveLeftovers(link), 0);
}

// A file shared with a group stays shared: the replacement keeps the group as well as the
// mode, the set-group bit included.
TEST(SaveFile, AGroupSharedFileKeepsItsGroupAndMode)
{
    const auto group = vxtest::OtherGroup();
    if (!group)
        GTEST_SKIP() << "no group other than the own one to give a file";
    QTemporaryDir dir;
    const QByteArray file = QFile::encodeName(dir.filePath("shared.log"));
    ASSERT_EQ(vx::SaveFileAtomically(dir.filePath("shared.log"), "old"), QString());
    ASSERT_EQ(::chown(file.constData(), uid_t(-1), *group), 0);
    for (const mode_t mode : {mode_t(0660), mode_t(0640), mode_t(02660)}) {
        SCOPED_TRACE(mode);
        ASSERT_EQ(::chmod(file.constData(), mode), 0);
        EXPECT_EQ(vx::SaveFileAtomically(dir.filePath("shared.log"), "new"), QString());
        struct stat st {};
        ASSERT_EQ(::stat(file.constData(), &st), 0);
        EXPECT_EQ(st.st_gid, *group);
        EXPECT_EQ(st.st_mode & 07777, mode);
    }
}

// Only a plain file under a leftover's name is removed; a folder or a link under such a
// name, and every other file, stay.
TEST(SaveFile, RemovingLeftoversTakesOnlyPlainFilesUnderTheExactName)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("log.txt");
    const auto make = [&](const QString& name) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(name.toUtf8());
    };
    make("log.txt");
    make("log.txt.vxsave-0123456789ab.tmp");
    make("log.txt.aBcDeF");
    make("log.txt.Backup");
    ASSERT_TRUE(QDir(dir.path()).mkdir("log.txt.vxsave-00000000aaaa.tmp"));
    ASSERT_TRUE(QFile::link(dir.filePath("log.txt.Backup"), dir.filePath("log.txt.vxsave-00000000bbbb.tmp")));

    EXPECT_EQ(vx::RemoveSaveLeftovers(path), 1);
    QStringList left = QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left.join(' ').toStdString(), "log.txt log.txt.Backup log.txt.aBcDeF log.txt.vxsave-00000000aaaa.tmp "
                                            "log.txt.vxsave-00000000bbbb.tmp");
    EXPECT_EQ(Read(dir.filePath("log.txt.Backup")), QByteArray("log.txt.Backup"));
}
