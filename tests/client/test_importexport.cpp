// The settings file: export against a committed expected file, the round trip, the import's
// reading rules, and that a refused file changes nothing.

#include "SettingsFileFixture.h"
#include "tests/support/PrivateMounts.h"

#include <QRegularExpression>
#include <QXmlStreamReader>
#include <sys/stat.h>

using clienttest::FileBytes;
using clienttest::WriteFileBytes;

namespace {

// Bytes written into the two wanted lists before export and compared after import; the CRLF line
// ends and the multi-byte UTF-8 sequence must come back unchanged.
const QByteArray WantedDXCCBytes = "Albania=7;160;80\r\nBhutan=306;\r\nZ\xc3\xbcrich;40\r\n";
const QByteArray WantedSpotsBytes = "DL1ABC=;20;40\r\nK1XYZ=;\r\n";

// Values counts leaf elements below Settings/Client and Settings/Server; Sections counts elements
// that directly hold at least one such leaf.
struct TElementCount {
    int Values = 0;
    int Sections = 0;
};

// Counts the value elements below Settings/Client and Settings/Server, and the section
// elements holding them (those with values of their own).
TElementCount CountElements(const QByteArray& xml)
{
    // One entry per element still open. HasChild is set as soon as any element starts inside it,
    // and HasValue when a leaf closes directly inside it.
    struct Open {
        bool HasChild = false;
        bool HasValue = false;
    };
    TElementCount count;
    QXmlStreamReader r(xml);
    QStringList path;
    std::vector<Open> open;
    while (!r.atEnd()) {
        const auto token = r.readNext();
        if (token == QXmlStreamReader::StartElement) {
            // The parent has a child now, so it will count as a section (or as nothing) when it
            // closes, never as a value.
            if (!open.empty())
                open.back().HasChild = true;
            path << r.name().toString();
            open.push_back({});
        } else if (token == QXmlStreamReader::EndElement) {
            // Copied before the pop, because after the pop open.back() is the parent.
            const Open done = open.back();
            open.pop_back();
            // path still ends with the closing element's own name. For
            // Vornix/Settings/Client/General/MyCall, path has 5 entries and path[2] is "Client",
            // so MyCall counts as a value; when General closes later, it counts as a section.
            if (path.size() >= 3 && (path[2] == "Client" || path[2] == "Server")) {
                if (!done.HasChild) {
                    ++count.Values;
                    // path has at least three entries here, so a parent entry is always still
                    // open.
                    open.back().HasValue = true;
                } else if (done.HasValue) {
                    ++count.Sections;
                }
            }
            // Keeps path in step with open, one name per open element.
            path.removeLast();
        }
    }
    // A parse error fails the calling test, but the counts found so far are still returned.
    EXPECT_FALSE(r.hasError()) << r.errorString().toStdString();
    return count;
}

} // namespace

// Adds export and import helpers to the settings fixture, whose Home, StoreFile, Fill and Stored
// the tests use.
class ImportExportTest : public clienttest::SettingsFileTest {
protected:
    QString Export()
    {
        const QString path = Home() + "/out/Vornix.xml";
        // The folder is made first, because exporting into a folder that does not exist is an
        // error (see the last export test).
        QDir().mkpath(Home() + "/out");
        TImportExportHelper helper;
        EXPECT_TRUE(helper.ExportSettingsToXML(path)) << helper.Messages().join('\n').toStdString();
        // A successful export must report nothing at all.
        EXPECT_TRUE(helper.Messages().isEmpty());
        return path;
    }

    QString WriteImportFile(const QByteArray& body)
    {
        // Always the same path, so each call overwrites the file of the one before.
        const QString path = Home() + "/in/import.xml";
        WriteFileBytes(path, body);
        return path;
    }

    // Imports and notes whether the write hook ran.
    bool Import(const QString& path, QStringList* messages = nullptr)
    {
        TImportExportHelper helper;
        // Reset on each call so the count covers only this import; a refused file must leave it at
        // 0.
        FHookRuns = 0;
        helper.OnBeforeImportWrite = [this] { ++FHookRuns; };
        const bool ok = helper.ImportSettingsFromXML(path);
        if (messages)
            *messages = helper.Messages();
        return ok;
    }

    int FHookRuns = 0;
};

TEST_F(ImportExportTest, ExportOfEveryValueEqualsTheExpectedFile)
{
    Fill();
    WriteFileBytes(WantedDXCC(), WantedDXCCBytes);
    WriteFileBytes(WantedSpots(), WantedSpotsBytes);

    const QString path = Export();
    QByteArray actual = FileBytes(path);
    // The export writes its own path as LastXMLExportFile, so that path is replaced to make the
    // output match the committed file, whatever the test's home folder.
    actual.replace(path.toUtf8(), "@EXPORT_FILE@");
    const QByteArray expected = FileBytes(VX_SOURCE_DIR "/tests/client/data/settings-export.xml");
    // On a mismatch the actual output is kept in the build folder for diffing; the committed file
    // is never rewritten.
    if (actual != expected)
        WriteFileBytes(VX_BUILD_DIR "/settings-export.actual.xml", actual);
    EXPECT_TRUE(actual == expected) << "differs from the expected file: see settings-export.actual.xml in the build folder";

    const TElementCount count = CountElements(actual);
    // The 472 listed values, plus LastXMLExportFile, which the export itself sets.
    EXPECT_EQ(count.Values, 472 + 1); // and LastXMLExportFile
    EXPECT_EQ(count.Sections, 56);
    // Fill leaves MyCall unwritten, so it is exported as an empty element.
    EXPECT_TRUE(actual.contains("<MyCall/>"));
    EXPECT_TRUE(actual.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<Vornix>\n"));

    // It holds passwords.
    EXPECT_EQ(QFile::permissions(path) & ~(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser),
              QFile::Permissions());
    // A fresh helper reads the value back from the store, so the export saved it there.
    EXPECT_EQ(TImportExportHelper().LastXMLExportFile(), path);
}

TEST_F(ImportExportTest, ASideWithoutValuesOfItsOwnIsLeftOut)
{
    {
        TIniStore store(StoreFile());
        store.WriteInteger("Client\\CWSidetone", "Pitch", 650); // only a sub-section
        store.WriteString("Server", "ServerMainForm", "0,1,2");
        store.WriteString("Server\\Users", "User0", "alice");
        store.WriteString("Server\\Users", "User5", "bob");
    }
    const QByteArray xml = FileBytes(Export());
    // Client has no value directly in it, only in a sub-section, so the whole side is left out,
    // sub-sections included.
    EXPECT_FALSE(xml.contains("<Client>"));
    EXPECT_FALSE(xml.contains("650"));
    // The exact indentation checks the layout: Server's value sits one level, four spaces, deeper
    // than Server.
    EXPECT_TRUE(xml.contains("<Server>\n            <ServerMainForm>0,1,2</ServerMainForm>"));
    // Missing users get no element; both wanted lists are always there.
    EXPECT_EQ(QString::fromUtf8(xml).count(QRegularExpression("<User\\d+>")), 2);
    // Users appear in number order, with the gap from User1 to User4 written as nothing.
    EXPECT_TRUE(xml.contains("<Users>\n                <User0>alice</User0>\n                <User5>bob</User5>\n"));
    EXPECT_TRUE(xml.contains("<WantedDXCC/>"));
    EXPECT_TRUE(xml.contains("<WantedSpots/>"));
}

TEST_F(ImportExportTest, RoundTripRestoresEveryValueWithItsTypeAndBothLists)
{
    Fill();
    WriteFileBytes(WantedDXCC(), WantedDXCCBytes);
    WriteFileBytes(WantedSpots(), WantedSpotsBytes);
    const QString path = Export();

    // With the store and both lists removed, everything read afterwards must come from the import.
    QFile::remove(StoreFile());
    QFile::remove(WantedDXCC());
    QFile::remove(WantedSpots());
    QStringList messages;
    ASSERT_TRUE(Import(path, &messages)) << messages.join('\n').toStdString();
    EXPECT_EQ(messages, QStringList({"Successfully imported from: " + path, "Please restart Vornix"}));
    // The write hook runs once for an import that is accepted.
    EXPECT_EQ(FHookRuns, 1);

    TIniStore store(StoreFile());
    int checked = 0;
    clienttest::ForEachListedValue([&](const TSettingsSection& section, const TSettingsValue& value, int index) {
        const std::string where = (section.Path + '/' + value.Name).toStdString();
        // Filled says whether Fill wrote this value; an unfilled one was exported as an empty
        // element or, for SkipMissing sections, not at all.
        if (!clienttest::Filled(section, value)) {
            // An empty element comes back as an empty string; a user never written, not at all.
            EXPECT_EQ(store.ValueExists(section.Path, value.Name), !section.SkipMissing) << where;
            // The "-" default tells a missing value from an empty one.
            EXPECT_EQ(store.ReadString(section.Path, value.Name, "-"), section.SkipMissing ? "-" : "") << where;
            return;
        }
        ++checked;
        const QString text = clienttest::FilledValue(section, value, index);
        // The raw text shows the type: a Bool is stored as 0/1, an Integer without sign or space.
        EXPECT_EQ(store.ReadString(section.Path, value.Name, "-"), text) << where;
    });
    // Every listed value except MyCall, which Fill leaves out.
    EXPECT_EQ(checked, 472 - 1); // MyCall was missing
    // The import records the imported file's path, which here is the export path.
    EXPECT_EQ(store.ReadString("Client\\Application", "LastXMLExportFile", ""), path);
    EXPECT_EQ(FileBytes(WantedDXCC()), WantedDXCCBytes);
    EXPECT_EQ(FileBytes(WantedSpots()), WantedSpotsBytes);
}

// What one element of an import file leaves in the store.
struct TImportCase {
    // Also becomes the name of the test case, through the lambda at the end of the instantiation.
    const char* Name;
    const char* Client;   // the children of Settings/Client
    const char* Section;
    const char* Value;
    std::optional<const char*> Stored; // the stored text; nullopt: nothing written
};

class ImportCaseTest : public ImportExportTest, public ::testing::WithParamInterface<TImportCase> {};

TEST_P(ImportCaseTest, WritesWhatTheElementSays)
{
    const TImportCase& c = GetParam();
    // The fragment is wrapped in a minimal document; the XML declaration is optional (see the next
    // test).
    const QString path = WriteImportFile(QByteArray("<?xml version=\"1.0\"?><Vornix><Settings><Client>") + c.Client +
                                         "</Client></Settings></Vornix>");
    QStringList messages;
    ASSERT_TRUE(Import(path, &messages)) << messages.join('\n').toStdString();
    const auto stored = Stored(c.Section, c.Value);
    if (c.Stored)
        EXPECT_EQ(stored, QString::fromUtf8(*c.Stored) == "@IMPORT@" ? path : QString::fromUtf8(*c.Stored));
    else
        EXPECT_EQ(stored, std::nullopt);
}

// Bool accepts only "1": empty, "true" or "yes" write nothing. An empty Integer becomes "0" and
// "+7" becomes "7". A repeated value keeps the first, a repeated section is skipped whole, only
// Cluster0 of the DXCluster clusters is read, and LastXMLExportFile always takes the import's own
// path.
INSTANTIATE_TEST_SUITE_P(
    Elements, ImportCaseTest,
    ::testing::Values(
        TImportCase{"EmptyInteger", "<Application><NormalWidth DataType=\"Integer\"/></Application>",
                    "Client\\Application", "NormalWidth", "0"},
        TImportCase{"NegativeInteger", "<CWSidetone><Echo DataType=\"Integer\">-1</Echo></CWSidetone>",
                    "Client\\CWSidetone", "Echo", "-1"},
        TImportCase{"EmptyBool", "<DVK><Enabled DataType=\"Bool\"/></DVK>", "Client\\DVK", "Enabled", std::nullopt},
        TImportCase{"BoolTrueWord", "<DVK><Enabled DataType=\"Bool\">true</Enabled></DVK>", "Client\\DVK", "Enabled",
                    std::nullopt},
        TImportCase{"BoolYes", "<DVK><Enabled DataType=\"Bool\">yes</Enabled></DVK>", "Client\\DVK", "Enabled",
                    std::nullopt},
        TImportCase{"BoolOne", "<DVK><Enabled DataType=\"Bool\">1</Enabled></DVK>", "Client\\DVK", "Enabled", "1"},
        // The first attribute decides, whatever its name: "+7" as a string would stay "+7".
        TImportCase{"OtherAttributeInteger", "<CWSidetone><Pitch Unit=\"Integer\">+7</Pitch></CWSidetone>",
                    "Client\\CWSidetone", "Pitch", "7"},
        TImportCase{"NoAttributeIsString", "<CWSidetone><Pitch>+7</Pitch></CWSidetone>", "Client\\CWSidetone",
                    "Pitch", "+7"},
        TImportCase{"EmptyElementIsEmptyString", "<General><MyCall/></General>", "Client\\General", "MyCall", ""},
        TImportCase{"FirstOfTwoCounts", "<General><MyCall>DL1ABC</MyCall><MyCall>K1XYZ</MyCall></General>",
                    "Client\\General", "MyCall", "DL1ABC"},
        TImportCase{"FirstOfTwoSections",
                    "<General><MyLocator>JO62</MyLocator></General><General><MyCall>K1XYZ</MyCall></General>",
                    "Client\\General", "MyCall", std::nullopt},
        TImportCase{"UnlistedValueIgnored", "<General><Secret>1</Secret></General>", "Client\\General", "Secret",
                    std::nullopt},
        TImportCase{"OnlyCluster0", "<DXCluster><Cluster1><Host>x</Host></Cluster1></DXCluster>",
                    "Client\\DXCluster\\Cluster1", "Host", std::nullopt},
        TImportCase{"NestedSection", "<AudioClient><Output><Codec>GSM</Codec></Output></AudioClient>",
                    "Client\\AudioClient\\Output", "Codec", "GSM"},
        TImportCase{"ImportedPathNotTheElement",
                    "<Application><LastXMLExportFile>/elsewhere.xml</LastXMLExportFile></Application>",
                    "Client\\Application", "LastXMLExportFile", "@IMPORT@"}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(ImportExportTest, ImportedFileBecomesTheLastOne)
{
    // A file whose only section is empty is still accepted and becomes the last file.
    const QString path = WriteImportFile("<Vornix><Settings><Client><Application/></Client></Settings></Vornix>");
    ASSERT_TRUE(Import(path));
    EXPECT_EQ(TImportExportHelper().LastXMLExportFile(), path);
}

TEST_F(ImportExportTest, UsersAreWrittenAsFoundAndOthersStay)
{
    {
        TIniStore store(StoreFile());
        store.WriteString("Server\\Users", "User7", "old7");
    }
    const QString path = WriteImportFile("<Vornix><Settings><Server><Users><User0>a</User0><User5>b</User5>"
                                         "</Users></Server></Settings></Vornix>");
    ASSERT_TRUE(Import(path));
    EXPECT_EQ(Stored("Server\\Users", "User0"), "a");
    EXPECT_EQ(Stored("Server\\Users", "User5"), "b");
    // A user the file leaves out is not created.
    EXPECT_EQ(Stored("Server\\Users", "User1"), std::nullopt);
    // The Users section is not cleared before the import, so a user missing from the file keeps
    // its old entry.
    EXPECT_EQ(Stored("Server\\Users", "User7"), "old7");
}

// The file carries a sound device by its number: the device name kept from before would name
// another device, so it goes; a section the file leaves out keeps its device.
TEST_F(ImportExportTest, ADeviceImportedByItsNumberDropsTheNameKeptBefore)
{
    {
        TIniStore store(StoreFile());
        store.WriteString("Client\\AudioClient\\Output", "DeviceName", "usb_codec.analog-stereo");
        store.WriteString("Client\\CWSidetone", "DeviceName", "bluez_sink.headset");
    }
    const QString path = WriteImportFile("<Vornix><Settings><Client><AudioClient><Output>"
                                         "<DeviceId DataType=\"Integer\">2</DeviceId></Output></AudioClient>"
                                         "</Client></Settings></Vornix>");
    ASSERT_TRUE(Import(path));
    EXPECT_EQ(Stored("Client\\AudioClient\\Output", "DeviceId"), "2");
    // The name is kept as an empty string rather than removed: Stored gives "" here, not nullopt.
    EXPECT_EQ(Stored("Client\\AudioClient\\Output", "DeviceName"), "");
    EXPECT_EQ(Stored("Client\\CWSidetone", "DeviceName"), "bluez_sink.headset");
}

TEST_F(ImportExportTest, WantedListsFollowTheElements)
{
    WriteFileBytes(WantedDXCC(), WantedDXCCBytes);
    WriteFileBytes(WantedSpots(), WantedSpotsBytes);
    // Empty WantedDXCC: emptied.  No WantedSpots: untouched.
    ASSERT_TRUE(Import(WriteImportFile("<Vornix><Settings><WantedDXCC/></Settings></Vornix>")));
    // An empty WantedDXCC element truncates the file to zero bytes.
    EXPECT_EQ(FileBytes(WantedDXCC()), QByteArray());
    EXPECT_EQ(FileBytes(WantedSpots()), WantedSpotsBytes);
    // Element order counts, not the IDs.
    ASSERT_TRUE(Import(WriteImportFile("<Vornix><Settings><WantedSpots><Wanted ID=\"1\">B=;</Wanted>"
                                       "<Wanted ID=\"0\">A=;20</Wanted><Other/></WantedSpots></Settings></Vornix>")));
    // Each child of WantedSpots, whatever its name, becomes one CRLF-ended line in document order;
    // the empty Other element yields the final empty line.
    EXPECT_EQ(FileBytes(WantedSpots()), QByteArray("B=;\r\nA=;20\r\n\r\n"));
}

// Files that must change nothing at all: neither store nor lists, and the modules are not
// stopped.
struct TRefusedCase {
    const char* Name;
    QByteArray Body; // empty: no file
    const char* Message;
};

class RefusedImportTest : public ImportExportTest, public ::testing::WithParamInterface<TRefusedCase> {};

TEST_P(RefusedImportTest, ChangesNothing)
{
    Fill();
    WriteFileBytes(WantedDXCC(), WantedDXCCBytes);
    WriteFileBytes(WantedSpots(), WantedSpotsBytes);
    // The store is snapshotted as bytes, so any rewrite at all fails the comparison.
    const QByteArray storeBefore = FileBytes(StoreFile());
    const TRefusedCase& c = GetParam();
    // An empty Body means a path under in/ where no file was written, for the missing-file case.
    const QString path = c.Body.isEmpty() ? Home() + "/in/none.xml" : WriteImportFile(c.Body);

    QStringList messages;
    EXPECT_FALSE(Import(path, &messages));
    ASSERT_EQ(messages.size(), 1);
    // Only the start of the message is compared, so a case can give just its prefix, as "Error: "
    // does.
    EXPECT_TRUE(messages[0].startsWith(QString::fromUtf8(c.Message))) << messages[0].toStdString();
    EXPECT_EQ(FHookRuns, 0);
    EXPECT_EQ(FileBytes(StoreFile()), storeBefore);
    EXPECT_EQ(FileBytes(WantedDXCC()), WantedDXCCBytes);
    EXPECT_EQ(FileBytes(WantedSpots()), WantedSpotsBytes);
}

// Valid values and a wanted list wrap the bad element, so the whole file must be checked before
// anything is written; otherwise MyCall NEW1 or the DXCC list would change.
const QByteArray GoodStart = "<Vornix><Settings><Client><ClientMainForm>new</ClientMainForm>"
                             "<General><MyCall>NEW1</MyCall></General>";
const QByteArray GoodEnd = "</Client><WantedDXCC><Wanted>X=1;</Wanted></WantedDXCC></Settings></Vornix>";

// 2147483648 is one above the largest 32-bit signed int, so it is refused. The root name is
// matched case by case. The entity levels each multiply by ten, so &f; would grow to 2,000,000
// characters; it is refused with an error. The explicit length keeps the bytes after the leading
// NUL.
INSTANTIATE_TEST_SUITE_P(
    Files, RefusedImportTest,
    ::testing::Values(
        TRefusedCase{"Missing", {}, "File does not exist: "},
        TRefusedCase{"NotAnInteger", GoodStart + "<CWSidetone><Pitch DataType=\"Integer\">12a</Pitch></CWSidetone>" + GoodEnd,
                     "Error: \"12a\" is not a valid integer (Vornix/Settings/Client/CWSidetone/Pitch)"},
        TRefusedCase{"IntegerTooBig",
                     GoodStart + "<WinKey><Speed DataType=\"Integer\">2147483648</Speed></WinKey>" + GoodEnd,
                     "Error: \"2147483648\" is not a valid integer (Vornix/Settings/Client/WinKey/Speed)"},
        TRefusedCase{"Truncated", GoodStart + "<CWSidetone><Pitch", "Error: "},
        TRefusedCase{"RootInOtherCase", "<vornix><Settings/></vornix>", "Error: Seems to be an invalid XML file"},
        TRefusedCase{"NoSettings", "<Vornix><Setting/></Vornix>", "Error: Seems to be an invalid XML file"},
        TRefusedCase{"NestedEntities",
                     "<?xml version=\"1.0\"?><!DOCTYPE Vornix [<!ENTITY a \"aaaaaaaaaaaaaaaaaaaa\">"
                     "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\"><!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">"
                     "<!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\"><!ENTITY e \"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\">"
                     "<!ENTITY f \"&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;\">]>" +
                         GoodStart + "<Cabrillo><Name>&f;</Name></Cabrillo>" + GoodEnd,
                     "Error: "},
        TRefusedCase{"BinaryJunk", QByteArray("\x00\x01\xff\xfe<Vornix>\x80\x81", 12), "Error: "}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(ImportExportTest, ParserErrorsNameLineAndColumn)
{
    QStringList messages;
    EXPECT_FALSE(Import(WriteImportFile("<Vornix>\n<Settings>\n</Vornix>"), &messages));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains("line 3")) << messages[0].toStdString();
}

TEST_F(ImportExportTest, AStoreThatCannotBeWrittenIsAnError)
{
    {
        TIniStore store(StoreFile());
        store.WriteString("Client\\General", "MyCall", "OLD1");
    }
    const QByteArray before = FileBytes(StoreFile());
    // Only the owner may read the file, while TObeyFileModes is in scope for the import.
    ASSERT_TRUE(QFile::setPermissions(StoreFile(), QFile::ReadOwner));
    QStringList messages;
    bool ok = true;
    {
        vxtest::TObeyFileModes obey;
        ok = Import(WriteImportFile("<Vornix><Settings><Client><General><MyCall>NEW1</MyCall></General>"
                                    "</Client></Settings></Vornix>"),
                    &messages);
    }
    // Write access is restored before the checks, so a failed expectation does not leave the store
    // read-only.
    QFile::setPermissions(StoreFile(), QFile::ReadOwner | QFile::WriteOwner);
    EXPECT_FALSE(ok);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith("Error: ") && messages[0].contains("read-only")) << messages[0].toStdString();
    // The refused import left the old MyCall in place.
    EXPECT_EQ(FileBytes(StoreFile()), before);
}

TEST_F(ImportExportTest, ExportToAFolderThatDoesNotExistIsAnError)
{
    TImportExportHelper helper;
    const QString path = Home() + "/no/such/folder/Vornix.xml";
    EXPECT_FALSE(helper.ExportSettingsToXML(path));
    ASSERT_EQ(helper.Messages().size(), 1);
    EXPECT_TRUE(helper.Messages()[0].startsWith("Error: " + path + " could not be written"));
    // A failed export does not record its path as the last one.
    EXPECT_EQ(helper.LastXMLExportFile(), "");
}

TEST_F(ImportExportTest, LineBreaksSurviveAndControlCharactersAreRefused)
{
    {
        TIniStore store(StoreFile());
        // Gives Client a value of its own, since a side without one is left out of the export.
        store.WriteString("Client", "ClientMainForm", "0");
        store.WriteString("Client\\Messages\\CW", "Message1", "CQ\r\nDE\tDL1ABC\r");
    }
    const QString path = Export();
    QFile::remove(StoreFile());
    ASSERT_TRUE(Import(path));
    // CR, LF and tab pass through the XML and back unchanged.
    EXPECT_EQ(Stored("Client\\Messages\\CW", "Message1"), "CQ\r\nDE\tDL1ABC\r");

    {
        TIniStore store(StoreFile());
        // Character 1 is a control character that XML cannot carry.
        store.WriteString("Client\\Messages\\CW", "Message2", QString("A") + QChar(1));
    }
    const QByteArray before = FileBytes(path);
    TImportExportHelper helper;
    EXPECT_FALSE(helper.ExportSettingsToXML(path));
    EXPECT_EQ(helper.Messages(),
              QStringList{"Error: Message2 of Client\\Messages\\CW holds a control character that XML cannot carry"});
    // The refused export leaves the earlier file at the same path untouched.
    EXPECT_EQ(FileBytes(path), before);
}
