#include "core/cat/MenuSettings.h"

#include "core/RCUtils.h"
#include "core/cat/FTCATInterface.h"
#include "core/cat/RX.h"
#include "core/cat/Rotator.h"
#include "core/cat/TX.h"
#include "platform/Clock.h"

#include <optional>

namespace {

// The cache holds 8-bit text, as the radio sends it.
QString toCacheText(const QString& s)
{
    QString out = s.left(TMenuSettings::MaxEntryLength);
    for (QChar& c : out) {
        if (c.unicode() > 0xFF)
            c = QLatin1Char('?');
    }
    return out;
}

} // namespace

TMenuSettings::TMenuSettings(TFTCATInterface* owner)
    : FOwner(owner)
    , FRequestTimer(std::make_unique<vx::Timer>(RequestIntervalMs, false))
{
    FRequestTimer->OnTimer = [this] { SendNextRequest(); };
}

TMenuSettings::~TMenuSettings() = default;

void TMenuSettings::GetMenu(int32_t AMenuNo)
{
    FOwner->PrepareTX();
    FOwner->SendCATCommand(QString::asprintf("EX%.3d", AMenuNo));
}

void TMenuSettings::GetAllMenuEntries()
{
    FOwner->PrepareTX();
    FPendingRequests.clear();
    QString text;
    for (int n = 1; n <= MenuCount; ++n) {
        text += QString::asprintf("EX%.3d;", n);
        if (n % 5 == 0) {
            FPendingRequests << text;
            text.clear();
        }
    }
    if (!text.isEmpty())
        FPendingRequests << text;
    // The first text goes out at once; the radio drops answers when the rest follow without
    // a pause, so they are paced like the poll lines.
    FRequestTimer->stop();
    SendNextRequest();
    if (!FPendingRequests.isEmpty())
        FRequestTimer->start();
}

void TMenuSettings::SendNextRequest()
{
    if (FPendingRequests.isEmpty()) {
        FRequestTimer->stop();
        return;
    }
    FOwner->SendCATCommand(FPendingRequests.takeFirst());
    if (FPendingRequests.isEmpty())
        FRequestTimer->stop();
}

QString TMenuSettings::GetMenuEntry(int32_t AIndex) const
{
    if (AIndex < 1 || AIndex > MenuCount)
        return {};
    return FMenuEntries[AIndex - 1];
}

QString TMenuSettings::CommandParameter(const QString& AValue)
{
    QString s;
    s.reserve(AValue.size());
    for (QChar c : AValue) {
        if (c == QLatin1Char(';') || c.unicode() < 0x20 || c.category() == QChar::Other_Control)
            continue;
        s += c;
    }
    return s;
}

void TMenuSettings::SetMenuEntry(int32_t AIndex, const QString& AValue)
{
    if (AIndex < 1 || AIndex > MenuCount || AValue.isEmpty())
        return;
    if (!FOwner->CmdRcvd()) {
        const QString parameter = CommandParameter(AValue);
        // Without a parameter the text would be a read request, not the change asked for.
        if (!parameter.isEmpty())
            FOwner->SendCATCommand(QString::asprintf("EX%.3d", AIndex) + parameter);
        return;
    }
    FMenuEntries[AIndex - 1] = toCacheText(AValue);
    FOwner->SetCmdRcvd(false);
    Fire(FOwner->OnMenuSettings, AIndex, AValue);
    ApplySideEffect(AIndex, AValue);
}

namespace {

// What a received menu item feeds beside the cache, and the item that feeds it on each model
// (0: the model's menu has none).
enum class TMenuFeed {
    RotatorOffset,
    TransverterOffset,
    ContourGain,
    CWNarrow,
    PacketNarrow,
    RTTYNarrow,
    SSBNarrow,
    MyBands,
    MaximumPower,
    CWBreakInDelay,
};

struct TMenuFeedItem {
    TMenuFeed Feed;
    int FT2000; // also the FT-2000D
    int FT950;
    int FTDX5000;
};

const TMenuFeedItem MenuFeeds[] = {
    {TMenuFeed::RotatorOffset, 12, 11, 14}, {TMenuFeed::TransverterOffset, 36, 0, 0},
    {TMenuFeed::ContourGain, 92, 69, 0},    {TMenuFeed::CWNarrow, 97, 0, 0},
    {TMenuFeed::PacketNarrow, 100, 0, 0},   {TMenuFeed::RTTYNarrow, 103, 0, 0},
    {TMenuFeed::SSBNarrow, 106, 0, 0},      {TMenuFeed::MyBands, 124, 90, 151},
    {TMenuFeed::MaximumPower, 144, 0, 171}, {TMenuFeed::CWBreakInDelay, 0, 44, 0},
};

int menuOf(const TMenuFeedItem& item, TTransceiver model)
{
    switch (model) {
    case FT950: return item.FT950;
    case FTDX5000: return item.FTDX5000;
    case FT2000:
    case FT2000D: break;
    }
    return item.FT2000;
}

// The mode whose narrow width a feed sets.
TMode narrowModeOf(TMenuFeed feed)
{
    switch (feed) {
    case TMenuFeed::CWNarrow: return mdCW;
    case TMenuFeed::PacketNarrow: return mdPKT_L;
    case TMenuFeed::RTTYNarrow: return mdFSK;
    default: return mdLSB;
    }
}

} // namespace

void TMenuSettings::ApplySideEffect(int32_t AIndex, const QString& AValue)
{
    const TTransceiver model = FOwner->Transceiver();
    const auto number = DecimalTextToInt(AValue);
    for (const TMenuFeedItem& item : MenuFeeds) {
        if (menuOf(item, model) != AIndex)
            continue;
        if (item.Feed == TMenuFeed::MyBands) {
            FOwner->SetMyBands(AValue);
            continue;
        }
        if (!number)
            continue;
        switch (item.Feed) {
        case TMenuFeed::RotatorOffset: FOwner->Rotator()->SetOffset(*number); break;
        case TMenuFeed::TransverterOffset: FOwner->SetTransverterOffset(*number); break;
        case TMenuFeed::ContourGain: FOwner->RX()->SetContourGain(*number); break;
        case TMenuFeed::CWNarrow:
        case TMenuFeed::PacketNarrow:
        case TMenuFeed::RTTYNarrow:
        case TMenuFeed::SSBNarrow: FOwner->RX()->SetNarrowWidthDefault(narrowModeOf(item.Feed), *number); break;
        case TMenuFeed::MaximumPower: FOwner->TX()->SetMaximumPowerMenu(*number); break;
        case TMenuFeed::CWBreakInDelay: FOwner->TX()->SetCWBreakInDelay(*number); break;
        case TMenuFeed::MyBands: break;
        }
    }
}

void TMenuSettings::ModelChanged()
{
    for (QString& entry : FMenuEntries)
        entry.clear();
    const TTransceiver model = FOwner->Transceiver();
    for (const TMenuFeedItem& item : MenuFeeds) {
        if (menuOf(item, model) != 0)
            continue;
        switch (item.Feed) {
        case TMenuFeed::TransverterOffset: FOwner->SetTransverterOffset(TFTCATInterface::FirstTransverterOffset); break;
        case TMenuFeed::CWNarrow:
        case TMenuFeed::PacketNarrow:
        case TMenuFeed::RTTYNarrow:
        case TMenuFeed::SSBNarrow: FOwner->RX()->ResetNarrowWidthDefault(narrowModeOf(item.Feed)); break;
        case TMenuFeed::MaximumPower: FOwner->TX()->SetMaximumPowerMenu(TTX::FullPowerMenu); break;
        // The break-in delay is polled on every model.  The contour gain is also the program's
        // own setting, kept from one start to the next, so a fresh start holds it as well.
        case TMenuFeed::CWBreakInDelay:
        case TMenuFeed::ContourGain:
        case TMenuFeed::RotatorOffset:
        case TMenuFeed::MyBands: break;
        }
    }
}
