/*
 * Exports the settings store and the two wanted lists into one XML file, reads such a file back
 * into the store, and copies the previous product's ini file and wanted list into the store. Two
 * fixed section tables, one for the client and one for the server, drive both XML directions. On
 * export, TExportWriter walks these tables and writes nested elements, typing each value with a
 * DataType attribute. On import, ParseXml builds a flat element tree and TImportReader walks it
 * with the same tables to collect pending writes. Nothing is written until every value has
 * converted, so a bad file leaves the store as it was. The old-ini copy uses separate TCopyRow
 * tables that map each store value to an old section, an old key and a default, read through
 * TOldIniFile.
 */
#include "client/ImportExportHelper.h"

#include "core/DMApplication.h"
#include "core/DataFiles.h"
#include "core/IniStore.h"
#include "core/RCUtils.h"
#include "dx/DXWantedSpots.h"
#include "platform/SaveFile.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <algorithm>
#include <deque>
#include <optional>
#include <variant>
#include <vector>

#include <sys/stat.h>

namespace {

using T = TSettingsValueType;

// RootName and SettingsName are the two outer element names of the XML file. The Settings element
// holds the Client and Server elements and the two wanted-list elements.
const QString RootName = QStringLiteral("Vornix");
const QString SettingsName = QStringLiteral("Settings");
const QString WantedDXCCName = QStringLiteral("WantedDXCC");
const QString WantedSpotsName = QStringLiteral("WantedSpots");
// Store section paths use backslashes as in the tables; SectionParts splits them into element
// names.
const QString ApplicationSection = QStringLiteral("Client\\Application");
// Holds the path of the last XML file. Export writes the export path here, and import writes the
// import path here.
const QString LastXMLExportFileName = QStringLiteral("LastXMLExportFile");
// Both wanted file names are bare names, turned into full paths with GetUserDataFileName before
// they are read or written.
const QString WantedDXCCFile = QString::fromLatin1(TDXWantedSpots::WantedDXCCFileName);
const QString WantedSpotsFile = QString::fromLatin1(TDXWantedSpots::WantedSpotsFileName);

// ---- the tables of the settings file ----

class TSectionBuilder {
public:
    // Appends a new empty section to the table and keeps a pointer to it. A later append to the
    // same QList may move its items, so each builder must be finished, as in one chained
    // statement, before the next section is started.
    explicit TSectionBuilder(QList<TSettingsSection>& table, const QString& path)
    {
        table.append({path, {}});
        FSection = &table.last();
    }
    // Names are appended in the order given. That order is the order of the elements on export and
    // of the reads on import.
    TSectionBuilder& Add(T type, std::initializer_list<const char*> names)
    {
        for (const char* n : names)
            FSection->Values.append({QString::fromLatin1(n), type});
        return *this;
    }
    // prefix + first .. prefix + last
    TSectionBuilder& Numbered(T type, const char* prefix, int first, int last)
    {
        // Both ends are inclusive: Numbered(S, "BP", 1, 11) adds BP1 through BP11, eleven names.
        for (int i = first; i <= last; ++i)
            FSection->Values.append({QString::fromLatin1(prefix) + QString::number(i), type});
        return *this;
    }
    // With this flag set, values absent from the store are left out of the export instead of being
    // written as empty elements.
    TSectionBuilder& SkipMissing()
    {
        FSection->SkipMissing = true;
        return *this;
    }

private:
    // Points into the table passed to the constructor, at the section this builder fills.
    TSettingsSection* FSection;
};

// Sections that share a path prefix are listed together, each parent right before its sub-sections
// (Client\DXCluster, then Cluster0, Buttons and so on). WriteTable relies on this to nest them
// with one stack of open elements.
QList<TSettingsSection> BuildClientSettings()
{
    QList<TSettingsSection> t;
    // Each call starts a new section in t and returns its builder, which is used up within the
    // same statement.
    auto sec = [&t](const char* path) { return TSectionBuilder(t, QString::fromLatin1(path)); };
    sec("Client").Add(T::S, {"ClientMainForm"});
    sec("Client\\Application")
        .Add(T::I, {"ApplicationType", "CompactView", "NormalWidth"})
        .Add(T::S, {"LastSetting"})
        .Add(T::I, {"LastMenuNo"});
    sec("Client\\AudioClient").Add(T::B, {"AutoConnect", "TransmitOnMOX", "TransmitOnVOX", "UsePTT"});
    sec("Client\\AudioClient\\Input").Add(T::I, {"DeviceId", "BufferLength"});
    sec("Client\\AudioClient\\Output")
        .Add(T::I, {"DeviceId"})
        .Add(T::S, {"Codec"})
        .Add(T::I, {"BitsPerSample", "Channels", "LimitOverrun"});
    sec("Client\\Bandmap").Add(T::I, {"Lifetime", "RefreshTime"}).Add(T::S, {"BandmapVFO"});
    sec("Client\\Bandplan").Numbered(T::S, "BP", 1, 11);
    sec("Client\\Cabrillo")
        .Add(T::S, {"Contest", "Callsign", "CategoryOperator", "CategoryTransmitter", "CategoryAssisted",
                    "CategoryBand", "CategoryPower", "CategoryMode", "CategoryStation", "Club", "Filepath", "Name"});
    // Four address lines, Address0 to Address3.
    sec("Client\\Cabrillo\\Address").Numbered(T::S, "Address", 0, 3);
    sec("Client\\CWSidetone").Add(T::B, {"Enabled"}).Add(T::I, {"Echo", "DeviceID", "Pitch", "Volume"});
    sec("Client\\DVK").Add(T::B, {"Enabled"}).Add(T::S, {"Port"}).Add(T::B, {"PlayMessages"}).Add(T::S, {"PlayMessagesFolder"});
    sec("Client\\DXCluster").Add(T::B, {"AutoConnect"}).Add(T::I, {"ActiveCluster"});
    sec("Client\\DXCluster\\Cluster0")
        .Add(T::S, {"Host", "Name", "Password"})
        .Add(T::I, {"Port"})
        .Add(T::S, {"Username"});
    sec("Client\\DXCluster\\Buttons").Add(T::S, {"Button1", "Button2", "Button3"});
    // Each command list has 21 entries, Command0 to Command20.
    sec("Client\\DXCluster\\ConnectCommands").Numbered(T::S, "Command", 0, 20);
    sec("Client\\DXCluster\\LastCommands").Numbered(T::S, "Command", 0, 20);
    sec("Client\\DXSpots")
        .Add(T::I, {"DXSpotsLifetime", "MaxTelnetSpots"})
        .Add(T::B, {"NewestSpotsFirst", "ShowCleanComments", "HideAwardSpots"});
    sec("Client\\DXSpots\\Bands")
        .Add(T::B, {"bAll", "b160m", "b80m", "b60m", "b40m", "b30m", "b20m", "b17m", "b15m", "b12m", "b10m", "b6m"})
        .Add(T::I, {"DXSpotsOnly"});
    sec("Client\\FlexControl")
        .Add(T::S, {"Port"})
        .Add(T::B, {"UseFlexControl"})
        .Add(T::I, {"Acceleration"})
        .Numbered(T::I, "Option", 1, 15);
    sec("Client\\General").Add(T::S, {"MyCall", "MyLocator"}).Add(T::I, {"RangeUnit"});
    sec("Client\\IPC").Add(T::B, {"IPCServer"});
    sec("Client\\Log")
        .Add(T::I, {"MaxQSOs"})
        .Add(T::S, {"LogFolder", "LogFileName"})
        .Add(T::I, {"LoggingMode"})
        .Add(T::B, {"NumbersOnlySerialRX", "NumbersOnlySerialTX", "IncrementSerialNumbers", "ContestCQZone",
                    "ContestUSState"})
        .Add(T::I, {"NextSerialNumber"})
        .Add(T::S, {"LastSerialNumber"})
        .Add(T::B, {"ShowGridLocator", "ShowUSState", "ShowQSL", "ShowQSLLoTW", "ShowQSLeQSL"})
        .Add(T::S, {"LastADIFExport", "LastLoTWExport", "LastImportFolder", "LastExportFolder", "LastLoTWExportFolder"})
        .Add(T::B, {"SearchBandAndMode"});
    sec("Client\\LoTW").Add(T::S, {"LoTWUsername", "LoTWPassword", "LoTWReportPath", "LoTWLastQSL"});
    // Captions 1 to 9 come first, then messages 1 to 11, all in one section.
    sec("Client\\Messages\\CW").Numbered(T::S, "Caption", 1, 9).Numbered(T::S, "Message", 1, 11);
    sec("Client\\Messages\\FSK").Numbered(T::S, "Caption", 1, 9).Numbered(T::S, "Message", 1, 11);
    sec("Client\\MMTTY")
        .Add(T::S, {"MMTTYPath"})
        .Add(T::B, {"ControlButtons", "ControlMenues", "Hidden", "StayOnTop", "UseMMTTYEngine", "RunMMTTYLocal"})
        .Add(T::I, {"LevelTimerInterval"});
    // The six panels share one shape. There is no Client\Panels section of its own: WriteTable
    // opens the Panels element as an intermediate level.
    for (const char* panel : {"CW", "Log", "Messages", "RCM", "Rotator", "RTTY"})
        TSectionBuilder(t, QStringLiteral("Client\\Panels\\") + QString::fromLatin1(panel))
            .Add(T::B, {"Visible"})
            .Add(T::I, {"Index", "Height", "Width"});
    sec("Client\\Playback").Add(T::B, {"Visible"}).Add(T::I, {"Left", "Top"}).Add(T::B, {"UseSidetone"});
    sec("Client\\Playback\\CW").Numbered(T::S, "Message", 1, 5);
    sec("Client\\Playback\\Phone").Numbered(T::S, "Message", 1, 5);
    sec("Client\\Presets").Add(T::S, {"CW", "SSB", "RTTY", "JT"});
    sec("Client\\QRZ").Add(T::B, {"UseQRZInterface"}).Add(T::S, {"Username", "Password"}).Add(T::B, {"ImmediateLookup"});
    sec("Client\\RadioCOMPort").Add(T::S, {"Port", "BaudRate", "StopBits"}).Add(T::B, {"RTS"});
    // Six remote stations, Base0 to Base5, each with seven values. These are the same seven values
    // that RemoteBaseRows fills.
    for (int i = 0; i <= 5; ++i)
        TSectionBuilder(t, QStringLiteral("Client\\RemoteBases\\Base%1").arg(i))
            .Add(T::S, {"Hostname", "IP"})
            .Add(T::I, {"Port"})
            .Add(T::S, {"Username", "Password"})
            .Add(T::I, {"AudioPort"})
            .Add(T::B, {"Active"});
    sec("Client\\Transceiver").Add(T::I, {"ContourGain"});
    sec("Client\\UserInterface")
        .Add(T::B, {"AutoDetect"})
        .Add(T::I, {"ClarifierRange"})
        .Add(T::B, {"DigitalMeter"})
        .Add(T::S, {"Transceiver", "TransceiverID"})
        .Add(T::B, {"ShowMeter", "RotorPushAndHold"});
    sec("Client\\WinKey")
        .Add(T::B, {"Enabled"})
        .Add(T::S, {"Port"})
        .Add(T::B, {"AutoSpace", "ContestSpacing"})
        .Add(T::I, {"DitDahRatio", "FarnsworthSpeed", "FirstExtension", "KeyerMode", "KeyingCompensation", "MaxWPM",
                    "MinWPM"})
        .Add(T::B, {"PaddleEchoBack"})
        .Add(T::I, {"PaddleSetPoint"})
        .Add(T::B, {"PaddleWatchDog"})
        .Add(T::I, {"SidetoneFrequency", "Speed", "SynchronizeSpeed"})
        .Add(T::B, {"SwapPaddles"})
        .Add(T::I, {"Weighting"});
    sec("Client\\WWV").Add(T::I, {"SFI", "A", "K"}).Add(T::S, {"Hint", "LastData"});
    return t;
}

// Built the same way as the client table. Its top-level section is Server, so it nests under its
// own element.
QList<TSettingsSection> BuildServerSettings()
{
    QList<TSettingsSection> t;
    auto sec = [&t](const char* path) { return TSectionBuilder(t, QString::fromLatin1(path)); };
    sec("Server").Add(T::S, {"ServerMainForm"});
    sec("Server\\Application").Add(T::B, {"LogFile", "SystemTray", "StartMinimized", "AutoRunRegistry"});
    sec("Server\\AudioServer\\Input")
        .Add(T::I, {"DeviceId"})
        .Add(T::S, {"Codec"})
        .Add(T::I, {"BitsPerSample", "Channels", "BufferLength"})
        .Add(T::B, {"UserChosenCodec"});
    sec("Server\\AudioServer\\Output").Add(T::I, {"DeviceId"});
    sec("Server\\PTT").Add(T::S, {"Port"}).Add(T::I, {"RTSPin", "DTRPin", "Timeout"});
    sec("Server\\RemoteServer")
        .Add(T::B, {"ActivateServer"})
        .Add(T::S, {"Hostname", "Pwd"})
        .Add(T::I, {"Port", "AudioPort"});
    sec("Server\\WSJT-X").Add(T::B, {"Enabled"}).Add(T::I, {"Port"}).Add(T::B, {"LogBand", "LogFreq"});
    // 101 slots, User0 to User100. SkipMissing means only filled slots appear in the export.
    sec("Server\\Users").Numbered(T::S, "User", 0, 100).SkipMissing();
    return t;
}

QStringList SectionParts(const QString& path)
{
    // For example, "Client\AudioClient\Input" gives Client, AudioClient, Input.
    return path.split(QLatin1Char('\\'));
}

QString ElementPath(const QStringList& parts)
{
    // Used only in error messages, for example RootName/Settings/Client/Log/MaxQSOs.
    return RootName + u'/' + SettingsName + u'/' + parts.join(u'/');
}

// Lines of a wanted list; a missing file has none, a final line end adds no empty line.
QStringList WantedLines(const QString& fileName)
{
    // A file that cannot be read counts as having no lines, the same as a missing file.
    QStringList lines = TDXWantedSpots::ReadFileLines(GetUserDataFileName(fileName)).value_or(QStringList());
    // Only one trailing empty entry is dropped, so inner empty lines stay.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// Writes a wanted list in the given order; empty when done, else the reason.
QString SaveWantedLines(const QString& fileName, const QStringList& lines)
{
    const QString path = GetUserDataFileName(fileName);
    QByteArray bytes;
    // Every line, the last one included, ends with CR LF. An empty list gives an empty file.
    for (const QString& line : lines)
        bytes += line.toUtf8() + "\r\n";
    // Creates the user data folder first. The result of mkpath is not checked, so any failure
    // shows up as the save's reason.
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QString reason = vx::SaveFileAtomically(path, bytes);
    // An empty result means success, which lets callers test with isEmpty.
    return reason.isEmpty() ? QString() : QStringLiteral("%1 could not be written: %2").arg(path, reason);
}

// ---- export ----

// Characters XML 1.0 cannot carry at all (controls other than tab, line feed and return).
bool HasForbiddenCharacter(const QString& text)
{
    // Only code points below 0x20 are tested. For example, 0x07 or 0x1B makes the result true,
    // while tab 0x09, line feed 0x0A and return 0x0D pass.
    return std::any_of(text.begin(), text.end(), [](QChar c) {
        return c.unicode() < 0x20 && c != u'\t' && c != u'\n' && c != u'\r';
    });
}

// A parser turns a written carriage return into a line feed; as a reference it stays.
void WriteText(QXmlStreamWriter& xml, const QString& text)
{
    // For example, "a\rb" splits into "a" and "b" and is written as a, then &#13;, then b. A lone
    // "\r" writes only the reference, and empty text writes nothing.
    const QStringList parts = text.split(u'\r');
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (i > 0)
            xml.writeEntityReference(QStringLiteral("#13"));
        if (!parts[i].isEmpty())
            xml.writeCharacters(parts[i]);
    }
}

// Holds references to one writer and one store. A single instance writes both tables into the same
// open Settings element, and Error keeps the first failure across both tables.
class TExportWriter {
public:
    TExportWriter(QXmlStreamWriter& xml, TIniStore& store)
        : FXml(xml)
        , FStore(store)
    {
    }

    // The sections of a table, nested by their paths; the tables list every section right
    // before its sub-sections, so one stack of open elements suffices.
    // The first value that cannot be written; empty when there is none.
    QString Error;

    // Example: with Client and Application open, the section Client\AudioClient shares one part,
    // so Application is closed and AudioClient is opened. The exportFile element goes inside
    // Application, after that section's table values.
    void WriteTable(const QList<TSettingsSection>& table, const QString& exportFile)
    {
        QStringList open;
        for (const TSettingsSection& section : table) {
            const QStringList parts = SectionParts(section.Path);
            // common is the length of the prefix shared by the open elements and this section's
            // path.
            int common = 0;
            while (common < open.size() && common < parts.size() && open[common] == parts[common])
                ++common;
            // Closes every level beyond the shared prefix before the new section's levels are
            // opened.
            while (open.size() > common) {
                FXml.writeEndElement();
                open.removeLast();
            }
            // Opens the missing levels. This also opens intermediate levels that have no section
            // of their own, such as Client\Messages.
            while (open.size() < parts.size()) {
                FXml.writeStartElement(parts[open.size()]);
                open << parts[open.size()];
            }
            for (const TSettingsValue& value : section.Values)
                WriteValue(section, value);
            // This element is not among the table's values, so ReadTable does not read it back as
            // a value.
            if (section.Path == ApplicationSection)
                FXml.writeTextElement(LastXMLExportFileName, exportFile);
        }
        // Closes all levels, so the next table or wanted list starts directly under Settings.
        while (!open.isEmpty()) {
            FXml.writeEndElement();
            open.removeLast();
        }
    }

private:
    void WriteValue(const TSettingsSection& section, const TSettingsValue& value)
    {
        // A value missing from the store becomes an empty element, unless its section has
        // SkipMissing set, in which case nothing is written.
        if (!FStore.ValueExists(section.Path, value.Name)) {
            if (!section.SkipMissing)
                FXml.writeEmptyElement(value.Name);
            return;
        }
        FXml.writeStartElement(value.Name);
        switch (value.Type) {
        case T::S: {
            // Strings get no DataType attribute. On import, an element without a known first
            // attribute is read as a string.
            const QString text = FStore.ReadString(section.Path, value.Name, QString());
            // Only the first offending value is recorded. Writing goes on so the elements stay
            // balanced, and ExportSettingsToXML then discards the whole document.
            if (HasForbiddenCharacter(text) && Error.isEmpty())
                Error = QStringLiteral("%1 of %2 holds a control character that XML cannot carry")
                            .arg(value.Name, section.Path);
            WriteText(FXml, text);
            break;
        }
        // Booleans are written as "1" or "0", the only two texts ReadValue accepts for Bool.
        case T::B:
            FXml.writeAttribute(QStringLiteral("DataType"), QStringLiteral("Bool"));
            FXml.writeCharacters(FStore.ReadBool(section.Path, value.Name, false) ? QStringLiteral("1")
                                                                                    : QStringLiteral("0"));
            break;
        // Written as decimal text, which ReadValue parses back with base 10 after trimming.
        case T::I:
            FXml.writeAttribute(QStringLiteral("DataType"), QStringLiteral("Integer"));
            FXml.writeCharacters(QString::number(FStore.ReadInteger(section.Path, value.Name, 0)));
            break;
        }
        FXml.writeEndElement();
    }

    // Both references are borrowed, so the writer must not outlive the XML writer or the store.
    QXmlStreamWriter& FXml;
    TIniStore& FStore;
};

// Each line becomes a Wanted element with IDs 0, 1, 2 and so on. The list element is written even
// for a missing file, so importing that file replaces the list with an empty one.
void WriteWantedList(QXmlStreamWriter& xml, const QString& elementName, const QString& fileName)
{
    xml.writeStartElement(elementName);
    const QStringList lines = WantedLines(fileName);
    for (int i = 0; i < lines.size(); ++i) {
        xml.writeStartElement(QStringLiteral("Wanted"));
        // The ID is not read on import; the order of the children alone decides the order of the
        // lines.
        xml.writeAttribute(QStringLiteral("ID"), QString::number(i));
        WriteText(xml, lines[i]);
        xml.writeEndElement();
    }
    xml.writeEndElement();
}

// Replaces the file whole; the settings file holds passwords, so it is the owner's only.
QString SaveOwnerOnly(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    // If opening fails, QSaveFile's errorString is the reason.
    if (!vx::OpenForAtomicWrite(file))
        return file.errorString();
    // The temporary file is limited to owner read and write (0600) before any content goes into
    // it. On failure, cancelWriting discards the temporary file and leaves any existing target
    // untouched.
    if (::fchmod(file.handle(), S_IRUSR | S_IWUSR) != 0) {
        file.cancelWriting();
        return QStringLiteral("the file's access rights could not be set");
    }
    // commit is not reached when WriteAll fails. An uncommitted QSaveFile is discarded, so the
    // target keeps its old content.
    if (!vx::WriteAll(file, bytes) || !file.commit()) {
        const QString reason = file.errorString();
        // errorString can be empty after such a failure, so a fixed reason keeps the message from
        // being blank.
        return reason.isEmpty() ? QStringLiteral("the file could not be written whole") : reason;
    }
    return {};
}

// ---- import ----

// One element of the file: its name, the value of its first attribute, its own text.
struct TXmlElement {
    // The element's local name; namespaces are not kept.
    QString Name;
    // Only the value of the first attribute is kept and its name is dropped. The field is nullopt
    // when the element has no attributes.
    std::optional<QString> FirstAttribute;
    // All character data directly inside this element, joined. A &#13; reference comes back here
    // as a return character. Indentation between children also lands here, which is why Integer
    // text is trimmed.
    QString Text;
    // Pointers into the owning TXmlDocument's Elements, valid only while that document lives.
    std::vector<const TXmlElement*> Children;

    // A linear search where the first match wins, so a later element with the same name is
    // ignored.
    const TXmlElement* Child(const QString& name) const
    {
        for (const TXmlElement* c : Children)
            if (c->Name == name)
                return c;
        return nullptr;
    }
};

// The whole document as a flat list of elements, so that nesting of any depth is neither
// parsed nor freed recursively.
struct TXmlDocument {
    // emplace_back on a deque never moves the existing elements, so the pointers held in Children,
    // in Root and on the parse stack stay valid as the list grows.
    std::deque<TXmlElement> Elements;
    const TXmlElement* Root = nullptr;
};

// nullopt with the parser's message when the text is not well-formed.
std::optional<TXmlDocument> ParseXml(const QByteArray& bytes, QString& error)
{
    TXmlDocument doc;
    QXmlStreamReader xml(bytes);
    std::vector<TXmlElement*> stack;
    while (!xml.atEnd()) {
        // Elements are appended in document order, with the stack holding the chain of currently
        // open elements.
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement: {
            TXmlElement& e = doc.Elements.emplace_back();
            e.Name = xml.name().toString();
            const QXmlStreamAttributes attrs = xml.attributes();
            if (!attrs.isEmpty())
                e.FirstAttribute = attrs.first().value().toString();
            // The first start element becomes the root; every later one is added to the children
            // of the innermost open element.
            if (stack.empty())
                doc.Root = &e;
            else
                stack.back()->Children.push_back(&e);
            stack.push_back(&e);
            break;
        }
        case QXmlStreamReader::EndElement:
            // Closing the innermost element sends the text and children that follow to its parent.
            stack.pop_back();
            break;
        case QXmlStreamReader::Characters:
            // Character data outside the root has no element to go to and is dropped.
            if (!stack.empty())
                stack.back()->Text += xml.text();
            break;
        default:
            break;
        }
    }
    // atEnd also becomes true when the reader stops on an error, so the error is checked only
    // after the loop.
    if (xml.hasError()) {
        error = QStringLiteral("%1 (line %2, column %3)")
                    .arg(xml.errorString())
                    .arg(xml.lineNumber())
                    .arg(xml.columnNumber());
        return std::nullopt;
    }
    // Covers a document that ends without ever starting an element.
    if (!doc.Root) {
        error = QStringLiteral("the file holds no element");
        return std::nullopt;
    }
    return doc;
}

// One store write held back until the whole file has converted. The alternative held in Value
// chooses WriteString, WriteBool or WriteInteger in Apply.
struct TPendingWrite {
    QString Section;
    QString Name;
    std::variant<QString, bool, int32_t> Value;
};

// Converts the elements a table names into store writes; false with a reason at the first
// value that cannot be converted.
class TImportReader {
public:
    // Filled in table order, and applied in that same order.
    std::vector<TPendingWrite> Writes;
    QString Error;

    // settings is the Settings element. Each section path is followed from it one child at a time.
    bool ReadTable(const TXmlElement& settings, const QList<TSettingsSection>& table, const QString& importFile)
    {
        for (const TSettingsSection& section : table) {
            const QStringList parts = SectionParts(section.Path);
            // The first child of each name counts; a missing section skips its values.
            const TXmlElement* e = &settings;
            // For example, Client\Panels\CW goes from Client to Panels to CW.
            for (const QString& part : parts) {
                e = e->Child(part);
                if (!e)
                    break;
            }
            if (!e)
                continue;
            // Values absent from the file produce no write, so the store keeps its current values
            // for them. Elements the table does not name are ignored.
            for (const TSettingsValue& value : section.Values) {
                const TXmlElement* v = e->Child(value.Name);
                // Stops at the first value that cannot be converted. The caller then writes
                // nothing at all.
                if (v && !ReadValue(section.Path, parts, *v))
                    return false;
            }
            // The file carries a device by its number only: a device name kept from before would
            // open another device than the one imported.
            if (e->Child(QStringLiteral("DeviceId")) || e->Child(QStringLiteral("DeviceID")))
                Writes.push_back({section.Path, QStringLiteral("DeviceName"), QString()});
            // Written whenever the Application element is present, even if it holds no values.
            if (section.Path == ApplicationSection)
                Writes.push_back({section.Path, LastXMLExportFileName, importFile});
        }
        return true;
    }

private:
    bool ReadValue(const QString& section, const QStringList& parts, const TXmlElement& v)
    {
        // The first attribute's text decides the type, whatever the attribute is called.
        const QString type = v.FirstAttribute.value_or(QString());
        // Text other than exactly "1" or "0", such as "true" or " 1", writes nothing but still
        // counts as success.
        if (type == QLatin1String("Bool")) {
            if (v.Text == QLatin1String("1"))
                Writes.push_back({section, v.Name, true});
            else if (v.Text == QLatin1String("0"))
                Writes.push_back({section, v.Name, false});
            return true;
        }
        if (type == QLatin1String("Integer")) {
            // Empty text gives 0 and "12" gives 12. Text such as "abc", or "3000000000", which is
            // past the int32 range, fails with a message like "abc" is not a valid integer
            // (RootName/Settings/Client/Log/MaxQSOs).
            const QString text = v.Text.trimmed();
            bool ok = true;
            const int32_t n = text.isEmpty() ? 0 : text.toInt(&ok, 10);
            if (!ok) {
                Error = QStringLiteral("\"%1\" is not a valid integer (%2)")
                            .arg(v.Text, ElementPath(parts + QStringList{v.Name}));
                return false;
            }
            Writes.push_back({section, v.Name, n});
            return true;
        }
        // Any other attribute value, or none, makes a string write. The text is untrimmed and has
        // its return characters restored.
        Writes.push_back({section, v.Name, v.Text});
        return true;
    }
};

// nullopt when the list element is missing, and then the caller leaves that file alone. Otherwise
// the result is the text of each child in order, whatever the children are called. An empty
// element gives an empty list, which empties the file.
std::optional<QStringList> WantedListOf(const TXmlElement& settings, const QString& name)
{
    const TXmlElement* list = settings.Child(name);
    if (!list)
        return std::nullopt;
    QStringList lines;
    for (const TXmlElement* c : list->Children)
        lines << c->Text;
    return lines;
}

// Picks the store method by which alternative the variant holds; int32_t is the only one left
// after the first two.
void Apply(TIniStore& store, const TPendingWrite& w)
{
    if (const auto* s = std::get_if<QString>(&w.Value))
        store.WriteString(w.Section, w.Name, *s);
    else if (const auto* b = std::get_if<bool>(&w.Value))
        store.WriteBool(w.Section, w.Name, *b);
    else
        store.WriteInteger(w.Section, w.Name, std::get<int32_t>(w.Value));
}

// ---- the previous product's ini file ----

// The old ini file as its program read it: names without regard to case, the value as written
// after the first "=", the first of two same-named keys counting.
class TOldIniFile {
public:
    // Splits the text on line feeds and drops one trailing return from each line.
    explicit TOldIniFile(const QByteArray& utf8)
    {
        QHash<QString, QString>* section = nullptr;
        for (QString line : QString::fromUtf8(utf8).split(u'\n')) {
            if (line.endsWith(u'\r'))
                line.chop(1);
            const QString trimmed = line.trimmed();
            // Blank lines and lines starting with ';' after trimming are skipped.
            if (trimmed.isEmpty() || trimmed.startsWith(u';'))
                continue;
            if (trimmed.startsWith(u'[') && trimmed.endsWith(u']')) {
                // The header name is trimmed and lowercased. A repeated header reuses the same
                // inner hash, so its keys merge with those already read for it.
                section = &FSections[trimmed.mid(1, trimmed.size() - 2).trimmed().toLower()];
                continue;
            }
            // Lines before the first header, and lines without '=', are skipped.
            const qsizetype eq = line.indexOf(u'=');
            if (!section || eq < 0)
                continue;
            // Example: "Port = 8000" gives the key "port" and the value " 8000". ReadInteger trims
            // the value, but ReadString keeps the leading space.
            const QString key = line.left(eq).trimmed().toLower();
            if (!key.isEmpty() && !section->contains(key))
                section->insert(key, line.mid(eq + 1));
        }
    }

    // Both names are lowercased, so "DXCluster" and "dxcluster" find the same section.
    std::optional<QString> Value(const QString& section, const QString& key) const
    {
        const auto s = FSections.constFind(section.toLower());
        if (s == FSections.constEnd())
            return std::nullopt;
        const auto v = s->constFind(key.toLower());
        if (v == s->constEnd())
            return std::nullopt;
        return *v;
    }

    QString ReadString(const QString& section, const QString& key, const QString& def) const
    {
        return Value(section, key).value_or(def);
    }

    int32_t ReadInteger(const QString& section, const QString& key, int32_t def) const
    {
        const auto v = Value(section, key);
        if (!v)
            return def;
        bool ok = false;
        // A value that is not a base-10 int32, such as "abc", an empty value or "99999999999",
        // gives the default.
        const int32_t n = v->trimmed().toInt(&ok, 10);
        return ok ? n : def;
    }

    bool ReadBool(const QString& section, const QString& key, bool def) const
    {
        // Any non-zero integer counts as true, for example "2". Text that is not a number, such as
        // "yes", gives the default.
        return ReadInteger(section, key, def ? 1 : 0) != 0;
    }

private:
    // Maps a lowercased section name to its lowercased keys, each with its raw value.
    QHash<QString, QHash<QString, QString>> FSections;
};

// One row of the copy table: a store value, the old key it comes from and its default.
struct TCopyRow {
    QString StoreSection;
    QString StoreName;
    T Type;
    QString OldSection;
    QString OldKey;
    QString DefaultText; // S
    // For B rows this holds 0 or 1, and Copy compares it with 0.
    int32_t DefaultNumber = 0; // I, and B as 0 or 1
};

// From sets the store section and the old section used by every following row, until the next From
// call.
class TCopyTable {
public:
    QList<TCopyRow> Rows;

    // Rows of one store section read from one old section.
    TCopyTable& From(const char* storeSection, const char* oldSection)
    {
        FStore = QString::fromLatin1(storeSection);
        FOld = QString::fromLatin1(oldSection);
        return *this;
    }
    // When oldKey is null, the old key is the same as the store name.
    TCopyTable& S(const char* name, const char* def = "", const char* oldKey = nullptr)
    {
        return Row(name, T::S, oldKey, QString::fromUtf8(def), 0);
    }
    TCopyTable& I(const char* name, int32_t def = 0, const char* oldKey = nullptr)
    {
        return Row(name, T::I, oldKey, {}, def);
    }
    TCopyTable& B(const char* name, bool def = false, const char* oldKey = nullptr)
    {
        return Row(name, T::B, oldKey, {}, def ? 1 : 0);
    }
    TCopyTable& Row(const QString& name, T type, const char* oldKey, const QString& defText, int32_t defNumber)
    {
        Rows.append({FStore, name, type, FOld, oldKey ? QString::fromLatin1(oldKey) : name, defText, defNumber});
        return *this;
    }

private:
    QString FStore;
    QString FOld;
};

// The rows are copied in the order listed. Several store sections draw from one old section, for
// example General and DXCluster.
QList<TCopyRow> ClientCopyRows()
{
    TCopyTable t;
    t.From("Client", "MainForm").S("ClientMainForm", "", "MainForm");
    t.From("Client\\Application", "General")
        .I("ApplicationType")
        .S("LastSetting")
        .I("LastMenuNo")
        .I("CompactView", 1)
        .I("NormalWidth", 1440);
    t.From("Client\\AudioClient", "RemAudClient").B("AutoConnect").B("TransmitOnMOX").B("TransmitOnVOX").B("UsePTT");
    t.From("Client\\AudioClient\\Output", "RemAudClientOutput")
        .I("DeviceId")
        .S("Codec", "PCM8")
        .I("BitsPerSample", 8)
        .I("Channels", 1)
        .I("LimitOverrun");
    t.From("Client\\AudioClient\\Input", "RemAudClientInput").I("DeviceId").I("BufferLength", 10);
    t.From("Client\\Bandmap", "DXCluster").I("Lifetime", 60).I("RefreshTime");
    t.From("Client\\Bandmap", "General").S("BandmapVFO", "A");
    // This From call adds no rows itself; the loop that follows adds BP1 to BP11, each read from
    // the key of the same name in DXCluster.
    t.From("Client\\Bandplan", "DXCluster");
    for (int i = 1; i <= 11; ++i)
        t.S(qPrintable(QStringLiteral("BP%1").arg(i)));
    t.From("Client\\Cabrillo", "Cabrillo");
    for (const char* n : {"Contest", "Callsign", "CategoryOperator", "CategoryTransmitter", "CategoryAssisted",
                          "CategoryBand", "CategoryPower", "CategoryMode", "CategoryStation", "Club", "Filepath", "Name"})
        t.S(n);
    t.From("Client\\Cabrillo\\Address", "CabrilloAddress");
    for (int i = 0; i <= 3; ++i)
        t.S(qPrintable(QStringLiteral("Address%1").arg(i)));
    t.From("Client\\CWSidetone", "Sidetone")
        .B("Enabled", false, "UseSidetone")
        .I("Echo", -1)
        .I("DeviceID")
        .I("Pitch", 700)
        .I("Volume", 2);
    t.From("Client\\DVK", "General").B("Enabled", false, "DVKWindow");
    t.From("Client\\DVK", "DVK").S("Port").B("PlayMessages").S("PlayMessagesFolder");
    t.From("Client\\DXCluster", "DXCluster").B("AutoConnect");
    // Always the first cluster: the old list of clusters is not carried over.
    t.Rows.append({QStringLiteral("Client\\DXCluster"), QStringLiteral("ActiveCluster"), T::I, {}, {}, {}, 0});
    t.From("Client\\DXCluster\\Cluster0", "DXCluster").S("Host").S("Name").S("Password").I("Port", 8000).S("Username");
    t.From("Client\\DXCluster\\Buttons", "DXCluster")
        .S("Button1", "", "Command1")
        .S("Button2", "", "Command2")
        .S("Button3", "", "Command3");
    t.From("Client\\DXCluster\\ConnectCommands", "DXClusterCommandList");
    for (int i = 0; i <= 20; ++i)
        t.S(qPrintable(QStringLiteral("Command%1").arg(i)));
    t.From("Client\\DXCluster\\LastCommands", "DXClusterCommands");
    for (int i = 0; i <= 20; ++i)
        t.S(qPrintable(QStringLiteral("Command%1").arg(i)));
    t.From("Client\\DXSpots", "DXCluster")
        .I("DXSpotsLifetime", 120)
        .I("MaxTelnetSpots", 100)
        .B("NewestSpotsFirst")
        .B("ShowCleanComments")
        .B("HideAwardSpots", true);
    // bAll comes from Bands0; b160m to b6m come from Bands1 to Bands11.
    t.From("Client\\DXSpots\\Bands", "DXCluster").B("bAll", false, "Bands0");
    const char* bands[] = {"b160m", "b80m", "b60m", "b40m", "b30m", "b20m", "b17m", "b15m", "b12m", "b10m", "b6m"};
    for (int i = 0; i < 11; ++i) {
        const QByteArray key = QByteArray("Bands") + QByteArray::number(i + 1);
        // Example: i = 2 gives the key "Bands3" and the name "b60m" with the default false. Every
        // other band defaults to true.
        t.B(bands[i], i != 2 /* 60 m */, key.constData());
    }
    // Still reads from the DXCluster section set by the last From call.
    t.I("DXSpotsOnly");
    t.From("Client\\FlexControl", "FlexControl").S("Port").B("UseFlexControl").I("Acceleration", 31);
    for (int i = 1; i <= 15; ++i)
        t.I(qPrintable(QStringLiteral("Option%1").arg(i)));
    t.From("Client\\General", "General").S("MyCall").S("MyLocator").I("RangeUnit");
    t.From("Client\\IPC", "IPCServer").B("IPCServer", false, "Enabled");
    t.From("Client\\Log", "Log")
        .S("LogFolder")
        .S("LogFileName")
        .I("LoggingMode")
        .B("NumbersOnlySerialRX")
        .B("NumbersOnlySerialTX")
        .B("IncrementSerialNumbers")
        .B("ContestCQZone")
        .B("ContestUSState")
        .I("NextSerialNumber", 1)
        .S("LastSerialNumber")
        .B("ShowGridLocator", true)
        .B("ShowUSState")
        .S("LastADIFExport")
        .S("LastLoTWExport")
        .S("LastImportFolder")
        .S("LastExportFolder")
        .S("LastLoTWExportFolder")
        .B("SearchBandAndMode", true);
    t.From("Client\\LoTW", "LoTW").S("LoTWUsername").S("LoTWPassword").S("LoTWReportPath").S("LoTWLastQSL");
    // Caption i of each mode comes from key Msg i of that mode's caption section, for i from 1 to
    // 9. Each From call switches sections between the CW and FSK rows.
    for (int i = 1; i <= 9; ++i) {
        const QByteArray msg = "Msg" + QByteArray::number(i);
        const QString caption = QStringLiteral("Caption%1").arg(i);
        // msg lives through the iteration and Row converts it at once, so its constData pointer is
        // only used while it is valid.
        t.From("Client\\Messages\\CW", "CWMessageCaption").Row(caption, T::S, msg.constData(), {}, 0);
        t.From("Client\\Messages\\FSK", "FSKMessageCaption").Row(caption, T::S, msg.constData(), {}, 0);
    }
    for (int i = 1; i <= 11; ++i) {
        const QByteArray msg = "Msg" + QByteArray::number(i);
        const QString message = QStringLiteral("Message%1").arg(i);
        t.From("Client\\Messages\\CW", "CWMessage").Row(message, T::S, msg.constData(), {}, 0);
        t.From("Client\\Messages\\FSK", "FSKMessage").Row(message, T::S, msg.constData(), {}, 0);
    }
    t.From("Client\\MMTTY", "MMTTY")
        .S("MMTTYPath")
        .B("ControlButtons")
        .B("ControlMenues")
        .B("Hidden")
        .B("StayOnTop")
        .B("UseMMTTYEngine")
        .B("RunMMTTYLocal")
        .I("LevelTimerInterval", 500, "SLInterval");
    struct Panel {
        const char* Name;
        const char* Old;
        bool Visible;
        int32_t Index, Height, Width;
    };
    // Old keys are Old plus a suffix. For RCM they are RCMWindowVisible, RCMWindowControlIndex,
    // RCMWindowHeight and RCMWindowWidth, and the defaults come from the panel entry.
    for (const Panel& p : {Panel{"CW", "CWWindow", true, 1, 251, 286}, Panel{"Log", "LogWindow", true, 2, 251, 352},
                           Panel{"Messages", "DVKWindow", true, 0, 251, 122}, Panel{"RCM", "RCMWindow", false, 4, 251, 150},
                           Panel{"Rotator", "RotatorWindow", false, 5, 251, 177},
                           Panel{"RTTY", "RTTYWindow", false, 3, 251, 286}}) {
        const QByteArray section = QByteArray("Client\\Panels\\") + p.Name;
        const QByteArray old(p.Old);
        t.From(section.constData(), "General")
            .B("Visible", p.Visible, (old + "Visible").constData())
            .I("Index", p.Index, (old + "ControlIndex").constData())
            .I("Height", p.Height, (old + "Height").constData())
            .I("Width", p.Width, (old + "Width").constData());
    }
    t.From("Client\\Playback", "General")
        .B("Visible", false, "PlayBackWindowVisible")
        .I("Left", 10, "PlayBackWindowLeft")
        .I("Top", 10, "PlayBackWindowTop");
    t.From("Client\\Playback", "PlaybackMessage").B("UseSidetone");
    // Message i of the CW and Phone sections comes from key CW i or Phone i in PlaybackMessage,
    // with the default "Playback Channel i".
    for (int i = 1; i <= 5; ++i) {
        const QString message = QStringLiteral("Message%1").arg(i);
        const QString def = QStringLiteral("Playback Channel %1").arg(i);
        const QByteArray cw = "CW" + QByteArray::number(i);
        const QByteArray phone = "Phone" + QByteArray::number(i);
        t.From("Client\\Playback\\CW", "PlaybackMessage").Row(message, T::S, cw.constData(), def, 0);
        t.From("Client\\Playback\\Phone", "PlaybackMessage").Row(message, T::S, phone.constData(), def, 0);
    }
    t.From("Client\\QRZ", "QRZ").B("UseQRZInterface").S("Username").S("Password").B("ImmediateLookup");
    t.From("Client\\Presets", "Presets").S("CW").S("SSB").S("RTTY").S("JT", "", "JT65");
    t.From("Client\\RadioCOMPort", "COMPort").S("Port").S("BaudRate", "38400").S("StopBits", "2").B("RTS");
    // Client\RemoteBases: numbered while copying (RemoteBaseRows).
    t.From("Client\\Transceiver", "CATInterface").I("ContourGain", -15);
    t.From("Client\\UserInterface", "General")
        .B("AutoDetect")
        .I("ClarifierRange", 9999)
        .B("DigitalMeter", true)
        .S("Transceiver")
        .S("TransceiverID")
        .B("ShowMeter", true)
        .B("RotorPushAndHold");
    t.From("Client\\WinKey", "WinKey")
        .B("Enabled", true, "UseWinKey")
        .S("Port")
        .B("AutoSpace")
        .B("ContestSpacing")
        .I("DitDahRatio", 300)
        .I("FarnsworthSpeed")
        .I("FirstExtension")
        .I("KeyerMode")
        .I("KeyingCompensation")
        .I("MaxWPM", 40)
        .I("MinWPM", 10)
        .B("PaddleEchoBack")
        .I("PaddleSetPoint", 50)
        .B("PaddleWatchDog")
        .I("SidetoneFrequency", 725)
        .I("Speed", 26)
        .I("SynchronizeSpeed", 1)
        .B("SwapPaddles")
        .I("Weighting", 50);
    t.From("Client\\WWV", "WWV").I("SFI").I("A").I("K").S("Hint").S("LastData");
    return t.Rows;
}

// The seven rows of one old remote station, to be copied as store section Base j.
QList<TCopyRow> RemoteBaseRows(int oldIndex, int newIndex)
{
    const QByteArray store = "Client\\RemoteBases\\Base" + QByteArray::number(newIndex);
    const QByteArray old = "RemoteBase" + QByteArray::number(oldIndex);
    TCopyTable t;
    t.From(store.constData(), old.constData())
        .S("Hostname")
        .S("IP")
        .I("Port", 3000)
        .S("Username")
        .S("Password")
        .I("AudioPort", 4000)
        .B("Active");
    return t.Rows;
}

// Server\RemoteServer is filled from two old sections: RemAudServer and Server.
QList<TCopyRow> ServerCopyRows()
{
    TCopyTable t;
    t.From("Server", "ServerMainForm").S("ServerMainForm");
    t.From("Server\\Application", "RemAudServer").B("SystemTray").B("StartMinimized").B("AutoRunRegistry");
    t.From("Server\\AudioServer\\Input", "RemAudServerInput")
        .I("DeviceId")
        .S("Codec", "PCM8")
        .I("BitsPerSample", 8)
        .I("Channels", 1)
        .I("BufferLength", 10)
        .B("UserChosenCodec", true);
    t.From("Server\\AudioServer\\Output", "RemAudServerOutput").I("DeviceId");
    t.From("Server\\PTT", "RemAudServerPTT").S("Port").I("RTSPin").I("DTRPin").I("Timeout", 300);
    t.From("Server\\RemoteServer", "RemAudServer").B("ActivateServer");
    // No password is made up: without one the server refuses every login.
    t.From("Server\\RemoteServer", "Server").S("Hostname", "HOST").S("Pwd").I("Port", 3000);
    t.From("Server\\RemoteServer", "RemAudServer").I("AudioPort", 4000);
    return t.Rows;
}

// A missing or unreadable old value falls back to the row's default. Strings are written exactly
// as they appear after the first '='.
void Copy(TIniStore& store, const TOldIniFile& old, const TCopyRow& row)
{
    // A row without an old key (ActiveCluster) always gets its default.
    const bool fixed = row.OldSection.isEmpty();
    switch (row.Type) {
    case T::S:
        store.WriteString(row.StoreSection, row.StoreName,
                          fixed ? row.DefaultText : old.ReadString(row.OldSection, row.OldKey, row.DefaultText));
        break;
    case T::I:
        store.WriteInteger(row.StoreSection, row.StoreName,
                           fixed ? row.DefaultNumber : old.ReadInteger(row.OldSection, row.OldKey, row.DefaultNumber));
        break;
    case T::B:
        store.WriteBool(row.StoreSection, row.StoreName,
                        fixed ? row.DefaultNumber != 0
                              : old.ReadBool(row.OldSection, row.OldKey, row.DefaultNumber != 0));
        break;
    }
}

// The old wanted line "CALL;20;40" as the new "CALL=;20;40"; a line without fields is a call
// wanted on every band.
QString ConvertWantedLine(const QString& line)
{
    // Examples: "CALL" becomes "CALL=", and "CALL;;20" becomes "CALL=;;20" and then "CALL=;20".
    const qsizetype semi = line.indexOf(u';');
    QString converted = semi < 0 ? line + u'=' : line.left(semi) + u'=' + line.mid(semi);
    // Repeated because one pass turns ";;;" into ";;", which needs a second pass.
    while (converted.contains(QLatin1String(";;")))
        converted.replace(QLatin1String(";;"), QLatin1String(";"));
    return converted;
}

} // namespace

const QList<TSettingsSection>& TImportExportHelper::ClientSettings()
{
    // Built once on the first call; every caller shares the same table.
    static const QList<TSettingsSection> table = BuildClientSettings();
    return table;
}

const QList<TSettingsSection>& TImportExportHelper::ServerSettings()
{
    static const QList<TSettingsSection> table = BuildServerSettings();
    return table;
}

QString TImportExportHelper::BrindlexSettingsFileName()
{
    // A fixed file under a subfolder of the AppData folder.
    return GetSpecialFolderPath(TSpecialFolder::AppData) + QStringLiteral("/Brindlex/Brindlex.ini");
}

QString TImportExportHelper::BrindlexWantedFileName()
{
    return GetSpecialFolderPath(TSpecialFolder::AppData) + QStringLiteral("/Brindlex/wanted.dat");
}

QString TImportExportHelper::LastXMLExportFile() const
{
    // Opens the settings store anew on each call.
    TIniStore store(TDMApplication::SettingsFileName());
    return store.ReadString(ApplicationSection, LastXMLExportFileName, QString());
}

void TImportExportHelper::SetLastXMLExportFile(const QString& value)
{
    TIniStore store(TDMApplication::SettingsFileName());
    store.WriteString(ApplicationSection, LastXMLExportFileName, value);
}

// The whole document is built in memory first. The file is written only when the XML is complete
// and error-free, and FMessages is cleared on each call.
bool TImportExportHelper::ExportSettingsToXML(const QString& AXMLFileName)
{
    FMessages.clear();
    TIniStore store(TDMApplication::SettingsFileName());

    QByteArray bytes;
    {
        // The inner block ends the writer and the buffer before the bytes are saved.
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QXmlStreamWriter xml(&buffer);
        xml.setAutoFormatting(true);
        // The second argument marks the document as standalone.
        xml.writeStartDocument(QStringLiteral("1.0"), true);
        xml.writeStartElement(RootName);
        xml.writeStartElement(SettingsName);
        TExportWriter writer(xml, store);
        // A side appears only once it holds a value of its own (its window's placement).
        if (!store.ReadSection(QStringLiteral("Client")).isEmpty())
            writer.WriteTable(ClientSettings(), AXMLFileName);
        if (!store.ReadSection(QStringLiteral("Server")).isEmpty())
            writer.WriteTable(ServerSettings(), AXMLFileName);
        // The wanted lists are always written, even when neither side has settings.
        WriteWantedList(xml, WantedDXCCName, WantedDXCCFile);
        WriteWantedList(xml, WantedSpotsName, WantedSpotsFile);
        xml.writeEndDocument();
        // The writer's own error takes precedence over the generic XML message.
        if (!writer.Error.isEmpty() || xml.hasError()) {
            FMessages << QStringLiteral("Error: ") +
                             (writer.Error.isEmpty() ? QStringLiteral("the settings could not be put into XML") : writer.Error);
            return false;
        }
    }
    // A failure here leaves any earlier file at this path as it was.
    const QString reason = SaveOwnerOnly(AXMLFileName, bytes);
    if (!reason.isEmpty()) {
        FMessages << QStringLiteral("Error: %1 could not be written: %2").arg(AXMLFileName, reason);
        return false;
    }
    // The path is recorded only after the file has been saved. If the store update fails, export
    // returns false even though the XML file already exists.
    store.WriteString(ApplicationSection, LastXMLExportFileName, AXMLFileName);
    if (!store.UpdateFile()) {
        FMessages << QStringLiteral("Error: ") + store.ErrorString();
        return false;
    }
    return true;
}

bool TImportExportHelper::ImportSettingsFromXML(const QString& AXMLFileName)
{
    FMessages.clear();
    // Also rejects a directory or another path that is not a regular file.
    if (!QFileInfo(AXMLFileName).isFile()) {
        FMessages << QStringLiteral("File does not exist: ") + AXMLFileName;
        return false;
    }
    QFile file(AXMLFileName);
    if (!file.open(QIODevice::ReadOnly)) {
        FMessages << QStringLiteral("Error: %1 could not be read: %2").arg(AXMLFileName, file.errorString());
        return false;
    }
    const QByteArray bytes = file.readAll();
    file.close();

    QString parseError;
    const std::optional<TXmlDocument> doc = ParseXml(bytes, parseError);
    if (!doc) {
        FMessages << QStringLiteral("Error: ") + parseError;
        return false;
    }
    // The root must be named RootName and have a Settings child; any other shape is rejected.
    const TXmlElement* settings = doc->Root->Name == RootName ? doc->Root->Child(SettingsName) : nullptr;
    if (!settings) {
        FMessages << QStringLiteral("Error: Seems to be an invalid XML file");
        return false;
    }

    // Everything is converted before the first write.
    TImportReader reader;
    bool ok = true;
    // A side is read only if its element is present. The server table is read only after the
    // client table has succeeded.
    if (settings->Child(QStringLiteral("Client")))
        ok = reader.ReadTable(*settings, ClientSettings(), AXMLFileName);
    if (ok && settings->Child(QStringLiteral("Server")))
        ok = reader.ReadTable(*settings, ServerSettings(), AXMLFileName);
    if (!ok) {
        FMessages << QStringLiteral("Error: ") + reader.Error;
        return false;
    }
    const std::optional<QStringList> wantedDXCC = WantedListOf(*settings, WantedDXCCName);
    const std::optional<QStringList> wantedSpots = WantedListOf(*settings, WantedSpotsName);

    // Runs only after every value has converted, right before the first store write.
    if (OnBeforeImportWrite)
        OnBeforeImportWrite();

    {
        TIniStore store(TDMApplication::SettingsFileName());
        // Applied in table order, client first, then server.
        for (const TPendingWrite& w : reader.Writes)
            Apply(store, w);
        if (!store.UpdateFile()) {
            FMessages << QStringLiteral("Error: ") + store.ErrorString();
            return false;
        }
    }
    // The DXCC list is saved first, then the spots list. A list absent from the file (nullopt)
    // leaves its file unchanged.
    for (const auto& [list, fileName] : {std::pair{&wantedDXCC, WantedDXCCFile}, std::pair{&wantedSpots, WantedSpotsFile}}) {
        if (!*list)
            continue;
        const QString reason = SaveWantedLines(fileName, **list);
        if (!reason.isEmpty()) {
            FMessages << QStringLiteral("Error: ") + reason;
            return false;
        }
    }
    // Two messages: the success line, then the restart request.
    FMessages << QStringLiteral("Successfully imported from: ") + AXMLFileName << QStringLiteral("Please restart Vornix");
    return true;
}

bool TImportExportHelper::CheckInstallation() const
{
    TIniStore store(TDMApplication::SettingsFileName());
    // True only when the store has no Client section yet and the old ini file exists.
    return store.ReadSection(QStringLiteral("Client")).isEmpty() && QFileInfo(BrindlexSettingsFileName()).isFile();
}

// With AOverwriteRegistry set, both sides are copied. Otherwise only a side whose top section is
// empty is copied. result is true when at least one side was copied.
bool TImportExportHelper::ImportSettingsFromBrindlex(bool AOverwriteRegistry)
{
    FMessages.clear();
    const QString path = BrindlexSettingsFileName();
    if (!QFileInfo(path).isFile()) {
        FMessages << QStringLiteral("File does not exist: ") + path;
        return false;
    }
    // nullopt means the file could not be read.
    const std::optional<QByteArray> text = ReadTextFileAsUtf8(path);
    if (!text) {
        FMessages << QStringLiteral("Error: %1 could not be read").arg(path);
        return false;
    }
    // Parsed once; every copy row reads from this object.
    const TOldIniFile old(*text);

    bool result = false;
    {
        TIniStore store(TDMApplication::SettingsFileName());
        if (AOverwriteRegistry || store.ReadSection(QStringLiteral("Client")).isEmpty()) {
            for (const TCopyRow& row : ClientCopyRows())
                Copy(store, old, row);
            // Old stations without a host name are dropped; the rest are numbered from Base0.
            int j = -1;
            for (int i = 0; i <= 5; ++i) {
                if (old.ReadString(QStringLiteral("RemoteBase%1").arg(i), QStringLiteral("Hostname"), QString()).isEmpty())
                    continue;
                ++j;
                for (const TCopyRow& row : RemoteBaseRows(i, j))
                    Copy(store, old, row);
            }
            result = true;
        }
        if (AOverwriteRegistry || store.ReadSection(QStringLiteral("Server")).isEmpty()) {
            for (const TCopyRow& row : ServerCopyRows())
                Copy(store, old, row);
            // Empty user slots are closed up: old User0 and User3 become User0 and User1.
            int j = 0;
            for (int i = 0; i <= 100; ++i) {
                const QString user = old.ReadString(QStringLiteral("ServerUsers"), QStringLiteral("User%1").arg(i), QString());
                if (!user.isEmpty())
                    store.WriteString(QStringLiteral("Server\\Users"), QStringLiteral("User%1").arg(j++), user);
            }
            result = true;
        }
        // The whole copy reaches the file at once, or nothing of it does.
        if (result && !store.UpdateFile()) {
            FMessages << QStringLiteral("Error: ") + store.ErrorString();
            return false;
        }
    }

    const QString newWanted = GetUserDataFileName(WantedSpotsFile);
    const QString oldWanted = BrindlexWantedFileName();
    // The wanted list is converted only when the new spots file does not exist yet, so a later run
    // keeps the current list. Blank lines are dropped.
    if (!QFileInfo::exists(newWanted) && QFileInfo(oldWanted).isFile()) {
        QStringList lines;
        for (const QString& line : TDXWantedSpots::ReadFileLines(oldWanted).value_or(QStringList()))
            if (!line.trimmed().isEmpty())
                lines << ConvertWantedLine(line);
        if (!TDXWantedSpots::SaveWantedFile(newWanted, lines)) {
            FMessages << QStringLiteral("Error: %1 could not be written").arg(newWanted);
            // Returns result: the settings have already reached the store, and only the message
            // reports the list failure.
            return result;
        }
    }

    // The message shows whether any side was copied from the old file.
    FMessages << (result ? QStringLiteral("Settings imported from: ") : QStringLiteral("No settings imported from: ")) +
                     path;
    return result;
}
