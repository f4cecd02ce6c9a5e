// The log grid: counts, columns per logging mode, sorting, row colours, the DXCC filter, the
// popup items and what a QSO that went away meanwhile does to them.
#include "GridFixture.h"
#include "log/LogText.h"

#include <QClipboard>
#include <QMessageBox>
#include <QTimer>
#include <algorithm>
#include <climits>
#include <numeric>
#include <set>

namespace {

// Builds count QSO lines, 24 per day from 2020-01-01, on the hour. Line i gets call K<i>AA, day
// i/24 and hour i%24, so i = 25 gives K25AA on 20200102 at 010000. The last line is the newest and
// heads the logbook's order.
QStringList OwnLines(int count)
{
    QStringList lines;
    for (int i = 0; i < count; ++i)
        lines << QSOLine(QStringLiteral("K%1AA").arg(i), QDate(2020, 1, 1).addDays(i / 24).toString("yyyyMMdd"),
                         QStringLiteral("%1").arg((i % 24) * 10000, 6, 10, QLatin1Char('0')));
    return lines;
}

// Returns the brightest pixel of r by summed red, green and blue, keeping the first on a tie. Both
// edges of r count, since QRect's bottom() and right() lie inside it. Starting from black, an
// all-black rect gives black. r must lie within img.
QColor Brightest(const QImage& img, const QRect& r)
{
    QColor best(Qt::black);
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QColor p = Pixel(img, x, y);
            if (p.red() + p.green() + p.blue() > best.red() + best.green() + best.blue())
                best = p;
        }
    return best;
}

// The largest difference in any one channel: (200, 200, 200) against (192, 190, 200) gives 10.
// Tests accept under 40 because drawn pixels need not hit a colour exactly.
int Distance(const QColor& a, const QColor& b)
{
    return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue())});
}

} // namespace

// Checks the count label for a row limit below the log's size, no limit, exactly one match and no
// match.
TEST_F(GridFixture, CountLabelAndEmptyGrid)
{
    openLog(OwnLines(5000));
    struct Case {
        uint32_t max;
        const char* filterCall;
        const char* text;
    };
    // The last case leaves the grid empty, which the checks after the loop rely on, so it must
    // stay last.
    const Case cases[] = {
        {3000, "", "last 3000 of 5000 QSOs"},
        {0, "", "5000 QSOs"},
        {0, "K4999AA", "1 QSO"},
        {0, "X", "0 QSOs"},
    };
    for (const Case& c : cases) {
        log->SetMaxQSOs(c.max);
        TFilterData f;
        f.Value[LogColumn::Call] = c.filterCall;
        log->FilterQSOs(f);
        EXPECT_EQ(panel->CountLabel1()->text(), c.text) << c.max << " " << c.filterCall;
    }
    // The empty grid says so in silver at its top left.
    EXPECT_EQ(grid().rowCount(), 0);
    panel->show();
    const QImage img = Grab(*panel->VST());
    // Only the top-left 150 by 16 pixels are searched, where the empty grid's notice is drawn.
    // Their brightest pixel must lie within 40 of the Normal colour.
    EXPECT_LT(Distance(Brightest(img, QRect(0, 0, 150, 16)), LogGridColors::Normal), 40);
}

TEST_F(GridFixture, ColumnsFollowLoggingModeAndLogBookColumns)
{
    using C = TLogBookColumns;
    struct Case {
        TLoggingMode mode;
        C columns;
        std::vector<int> shown;
    };
    // shown lists the visible column indices per mode and optional columns. Contest cases show
    // columns 5 to 8, regular ones show 9 and 10 instead.
    const Case cases[] = {
        {lmRegular, C{colGrid, colUSState, colQSL, colQSLLoTW}, {0, 1, 2, 3, 4, 9, 10, 11, 12, 13, 14, 15, 16, 17}},
        {lmContest, C{colGrid, colUSState, colQSL, colQSLLoTW, colQSLeQSL}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 11, 12, 13}},
        {lmContest, C{}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 12}},
        {lmRegular, C{colQSLeQSL}, {0, 1, 2, 3, 4, 9, 10, 12, 18, 19}},
    };
    for (const Case& c : cases) {
        log->SetLogBookColumns(c.columns);
        log->SetLoggingMode(c.mode);
        std::vector<int> shown;
        for (int col = 0; col < LogColumn::Count; ++col) {
            // The data grid and the filter grid above it must hide the same columns.
            EXPECT_EQ(panel->VST()->isColumnHidden(col), panel->VSTHeader()->isColumnHidden(col)) << col;
            if (!panel->VST()->isColumnHidden(col))
                shown.push_back(col);
        }
        EXPECT_EQ(shown, c.shown) << c.mode << " " << int(c.columns.Bits());
    }
}

TEST_F(GridFixture, BothGridsKeepEqualWidthsAndCommentsTakesTheRest)
{
    // A fixed panel size makes the viewport width, and so the room left for Comments, the same on
    // every run.
    panel->resize(600, 455);
    panel->show();
    QHeaderView* captions = panel->VSTHeader()->horizontalHeader();
    captions->resizeSection(LogColumn::Call, 100);
    // Band cannot grow past 62 pixels, and the filter grid's caption takes back the clamped width
    // too.
    captions->resizeSection(LogColumn::Band, 500); // past its largest width
    EXPECT_EQ(panel->VST()->columnWidth(LogColumn::Call), 100);
    EXPECT_EQ(panel->VST()->columnWidth(LogColumn::Band), 62);
    EXPECT_EQ(captions->sectionSize(LogColumn::Band), 62);
    int sum = 0;
    for (int c = 0; c < LogColumn::Count; ++c) {
        EXPECT_EQ(captions->sectionSize(c), panel->VST()->columnWidth(c)) << c;
        if (!panel->VST()->isColumnHidden(c))
            sum += panel->VST()->columnWidth(c);
    }
    // The visible columns fill the viewport exactly, with whatever the others leave going to
    // Comments.
    EXPECT_EQ(sum, panel->VST()->viewport()->width());
}

TEST_F(GridFixture, SortingByCaptionClicks)
{
    // Four QSOs whose band, STX and continent sort differently from their calls and dates. dd4 is
    // stored in small letters but shown as DD4, and has no continent.
    openLog({Line("AA1", "20200101", "230000", {{LogField::Band, "80m"}, {LogField::STX, "9"}, {LogField::Continent, "SA"}}),
             Line("BB2", "20200102", "010000", {{LogField::Band, "160m"}, {LogField::STX, "10"}, {LogField::Continent, "AF"}}),
             Line("CC3", "20200103", "120000", {{LogField::Band, "20m"}, {LogField::STX, "100"}, {LogField::Continent, "EU"}}),
             Line("dd4", "20200104", "060000", {{LogField::Band, "2m"}, {LogField::STX, "8"}})});
    // At first the logbook's order: newest first.
    EXPECT_EQ(column(LogColumn::Call), QStringList({"DD4", "CC3", "BB2", "AA1"}));
    // Each case in ascending order.  A first click keeps the direction, a second reverses it.
    const std::pair<int, QStringList> cases[] = {
        {LogColumn::TimeOn, {"BB2", "DD4", "CC3", "AA1"}},    // time of day across dates
        {LogColumn::Band, {"BB2", "AA1", "CC3", "DD4"}},      // 160m, 80m, 20m, 2m
        {LogColumn::Continent, {"DD4", "BB2", "CC3", "AA1"}}, // none, AF, EU, SA
        {LogColumn::Call, {"AA1", "BB2", "CC3", "DD4"}},      // letter case ignored
        {LogColumn::STX, {"BB2", "CC3", "DD4", "AA1"}},       // "10", "100", "8", "9"
    };
    // The logbook's order counts as descending. The first click on the first column is expected
    // descending, and each later first click keeps the direction the previous column ended with.
    Qt::SortOrder order = Qt::DescendingOrder;
    // Descending expectations are the ascending lists reversed. STX is shown only in contest mode,
    // so the mode switches before that case and stays until after the loop.
    for (const auto& [c, ascending] : cases) {
        if (c == LogColumn::STX)
            log->SetLoggingMode(lmContest); // where the exchanges are shown
        const QStringList descending(ascending.rbegin(), ascending.rend());
        for (int click = 0; click < 2; ++click) {
            // The second click on each column flips the expected direction.
            if (click == 1)
                order = order == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
            clickCaption(c);
            EXPECT_EQ(column(LogColumn::Call), order == Qt::AscendingOrder ? ascending : descending) << c << click;
            EXPECT_EQ(panel->VSTHeader()->horizontalHeader()->sortIndicatorSection(), c);
            EXPECT_EQ(panel->VSTHeader()->horizontalHeader()->sortIndicatorOrder(), order);
        }
    }
    // Back in regular mode, at most two clicks leave Band ascending, whatever direction the loop
    // ended with.
    log->SetLoggingMode(lmRegular);
    clickCaption(LogColumn::Band);
    if (grid().SortOrder() != Qt::AscendingOrder)
        clickCaption(LogColumn::Band);
    // The selected QSO stays selected through a sort; a reload keeps column and direction.
    panel->VST()->selectRow(rowOfCall("CC3"));
    // One more click turns Band descending (2m, 20m, 80m, 160m), which moves CC3 from row 2 to row
    // 1. The selection must follow it there.
    clickCaption(LogColumn::Band);
    EXPECT_EQ(column(LogColumn::Call), QStringList({"DD4", "CC3", "AA1", "BB2"}));
    EXPECT_EQ(panel->VST()->selectionModel()->selectedRows().value(0).row(), 1);
    // A fresh filtering rebuilds the rows but keeps Band descending, both in the order and in the
    // caption's sort indicator.
    log->FilterQSOs();
    EXPECT_EQ(column(LogColumn::Call), QStringList({"DD4", "CC3", "AA1", "BB2"}));
    EXPECT_EQ(panel->VSTHeader()->horizontalHeader()->sortIndicatorSection(), LogColumn::Band);
    EXPECT_EQ(panel->VSTHeader()->horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);
}

// Sorting by any column, in either direction, orders the rows as their cells compare (the
// numbers of the date, time, band, continent and zone columns; the others' texts with ASCII
// letter case ignored), equal cells in the logbook's order.  The texts share long beginnings,
// are beginnings of one another, differ only in letter case or hold letters beyond Latin-1.
TEST_F(GridFixture, SortingByAnyColumnOrdersAsTheCellsCompare)
{
    using F = std::map<int, QString>;
    // Ten QSOs whose texts share long beginnings, are beginnings of one another, differ only in
    // case or hold ł. K1ABC has no date, and many rows leave fields empty.
    openLog({
        Line("DL1ABCDEFGH", "20200101", "100000", F{{LogField::Comment, "nice signal from the east"}, {LogField::SRX, "10"}}),
        Line("DL1ABCDEFGA", "20200102", "090000", F{{LogField::Comment, "nice signal from the West"}, {LogField::SRX, "9"}}),
        Line("DL1ABCDE", "20200103", "230000", F{{LogField::Comment, "Nice sig"}, {LogField::Band, "160m"}}),
        Line("DL1ABCD", "20200104", "000000", F{{LogField::Comment, "nice sig"}, {LogField::Continent, "EU"}}),
        Line("dl1abcd", "20200105", "120000", F{{LogField::QTH, QString::fromUtf8("P\u0142ock")}, {LogField::CQZone, "14"}}),
        Line("DL1ABCDEF", "20200106", "120000", F{{LogField::QTH, "Qatar"}, {LogField::GridSquare, "jo31"}}),
        Line("DL1ABCDEF", "20200107", "010000", F{{LogField::Mode, "MFSK"}, {LogField::SubMode, "FT4"}}),
        Line("A1", "20200108", "020000", F{{LogField::QSLSent, "Y"}, {LogField::USState, "MA"}, {LogField::STX, "001"}}),
        Line("K1ABC", "", "030000", F{{LogField::Continent, "AF"}, {LogField::CQZone, "5"}, {LogField::QSLLoTWRcvd, "Y"}}),
        Line("K1ABC/QRP/MM", "20191231", "040000", F{{LogField::Band, "2m"}, {LogField::RSTSent, "59"}}),
    });
    // plain holds the rows unsorted, in the logbook's order, and its row numbers are what the
    // expected order is built from.
    TLogGridModel plain;
    plain.SetRows(log->LogDataList());
    const int n = plain.rowCount();
    ASSERT_EQ(n, 10);
    // The value a numeric column sorts by. A QSO without a valid date sorts before every dated one
    // by date and counts as midnight by time. CQZone is the only numeric column that reaches
    // default.
    const auto number = [&](int row, int column) -> qint64 {
        const TLogData d = plain.BuildRow(row);
        switch (column) {
        case LogColumn::QSODate: return d.DateTime.isValid() ? d.DateTime.toMSecsSinceEpoch() : LLONG_MIN;
        case LogColumn::TimeOn: return d.DateTime.isValid() ? d.DateTime.time().msecsSinceStartOfDay() : 0;
        case LogColumn::Band: return d.BandT;
        case LogColumn::Continent: return d.Continent;
        default: return d.CQZone;
        }
    };
    // Text columns compare after upper-casing ASCII letters only. The ł keeps its code, and
    // QString's < compares UTF-16 code units.
    const auto text = [&](int row, int column) {
        return vx::logtext::UpperAscii(LogGridCellText(plain.BuildRow(row), column));
    };
    const std::set<int> numeric = {LogColumn::QSODate, LogColumn::TimeOn, LogColumn::Band, LogColumn::Continent,
                                   LogColumn::CQZone};
    for (int c = 0; c < LogColumn::Count; ++c) {
        for (Qt::SortOrder order : {Qt::AscendingOrder, Qt::DescendingOrder}) {
            SCOPED_TRACE(testing::Message() << "column " << c << (order == Qt::AscendingOrder ? " ascending" : " descending"));
            // Before: -1, equal: 0, after: 1.
            const auto compare = [&](int a, int b) {
                if (numeric.count(c)) {
                    const qint64 x = number(a, c), y = number(b, c);
                    return x < y ? -1 : x > y ? 1 : 0;
                }
                const QString x = text(a, c), y = text(b, c);
                return x < y ? -1 : y < x ? 1 : 0;
            };
            // Stably sorting 0..n-1 keeps the logbook's order among equal cells. Descending uses
            // compare > 0 rather than reversing, so ties stay newest first in both directions.
            std::vector<int> expected(static_cast<size_t>(n));
            std::iota(expected.begin(), expected.end(), 0);
            std::stable_sort(expected.begin(), expected.end(), [&](int a, int b) {
                return order == Qt::AscendingOrder ? compare(a, b) < 0 : compare(a, b) > 0;
            });
            TLogGridModel sorted;
            sorted.SetRows(log->LogDataList());
            sorted.SortRows(c, order);
            // Row numbers of plain become QSO handles, because the sorted model's rows are
            // compared by handle.
            std::vector<int32_t> expectedOrder;
            for (int row : expected)
                expectedOrder.push_back(plain.IndexOfRow(row));
            EXPECT_EQ(RowOrder(sorted), expectedOrder);
        }
    }
}

// A QSO logged into the grid goes to its place as one inserted row, where a sort of all rows
// puts it: ties keep the logbook's order (newest first) in either direction, a filter or a row
// limit decides whether it shows, and at a row limit the oldest row makes room.
TEST_F(GridFixture, ALoggedQSOIsInsertedWhereASortOfAllRowsPutsIt)
{
    // Six QSOs on six days, so the logbook's order is this list reversed. DL1AA appears three
    // times for the tie cases, and two QSOs share 40m.
    const QStringList base = {
        Line("DL1AA", "20200101", "100000", {{LogField::Band, "20m"}}),
        Line("K1ABC", "20200102", "100000", {{LogField::Band, "40m"}}),
        Line("DL1AA", "20200103", "100000", {{LogField::Band, "40m"}, {LogField::Comment, "tnx"}}),
        Line("ZS6X", "20200104", "100000", {{LogField::Band, "20m"}}),
        Line("AA1A", "20200105", "100000", {{LogField::Band, "80m"}, {LogField::Comment, "tnx"}}),
        Line("DL1AA", "20200106", "100000", {{LogField::Band, "20m"}}),
    };
    struct Case {
        const char* what;
        int column; // -1: the logbook's order
        Qt::SortOrder order;
        QString band; // a Band filter, empty for none
        uint32_t max;
        QString logged;
        int row; // where the new QSO shows; -1: not at all
    };
    const QString today = "20210101";
    // With calls ascending the rows are AA1A, DL1AA of Jan 6, 3 and 1, K1ABC, ZS6X. Today's DL1AA
    // is the newest DL1AA and lands at row 1. Descending, a DL1AA of Jan 2 at 12:00 falls between
    // Jan 3 and Jan 1, at row 4.
    const Case cases[] = {
        {"call ascending, first", LogColumn::Call, Qt::AscendingOrder, {}, 0, Line("A1B", today, "100000"), 0},
        {"call ascending, last", LogColumn::Call, Qt::AscendingOrder, {}, 0, Line("ZZ9Z", today, "100000"), 6},
        {"call ascending, newest of a tie", LogColumn::Call, Qt::AscendingOrder, {}, 0, Line("DL1AA", today, "100000"), 1},
        {"call descending, oldest of a tie", LogColumn::Call, Qt::DescendingOrder, {}, 0,
         Line("DL1AA", "20191231", "100000"), 5},
        {"call descending, middle of a tie", LogColumn::Call, Qt::DescendingOrder, {}, 0,
         Line("DL1AA", "20200102", "120000"), 4},
        {"band ascending, between two 40m", LogColumn::Band, Qt::AscendingOrder, {}, 0,
         Line("N1N", "20200102", "120000", {{LogField::Band, "40m"}}), 2},
        {"comments descending, among the empty", LogColumn::Comments, Qt::DescendingOrder, {}, 0,
         Line("N1N", "20200104", "120000"), 3},
        {"date descending, back-dated", LogColumn::QSODate, Qt::DescendingOrder, {}, 0,
         Line("N1N", "20200103", "120000"), 3},
        {"log order, back-dated", -1, Qt::DescendingOrder, {}, 0, Line("N1N", "20200101", "120000"), 5},
        {"filtered, shown", LogColumn::Call, Qt::AscendingOrder, "20m", 0, Line("N1N", today, "100000"), 2},
        {"filtered, not shown", LogColumn::Call, Qt::AscendingOrder, "20m", 0,
         Line("N1N", today, "100000", {{LogField::Band, "40m"}}), -1},
        {"filtered, into an empty grid", LogColumn::Call, Qt::DescendingOrder, "6m", 0,
         Line("N1N", today, "100000", {{LogField::Band, "6m"}}), 0},
        {"row limit, the oldest row goes", LogColumn::Call, Qt::AscendingOrder, {}, 3, Line("A1B", today, "100000"), 0},
        {"row limit, older than every row", LogColumn::Call, Qt::AscendingOrder, {}, 3,
         Line("A1B", "20191231", "100000"), -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case reopens the log, so no case's filter, row limit or sort leaks into the next.
        openFiltered(base, c.max, c.band, c.column, c.order);
        const int rowsBefore = grid().rowCount();
        panel->VST()->selectRow(0);
        // The QSO handle at the top, or -1 for an empty grid, so the test can check later that the
        // selection stays with its QSO.
        const int32_t selected = rowsBefore > 0 ? grid().IndexOfRow(0) : -1;

        int resets = 0;
        QList<int> inserted;
        // A reset would mean the rows were rebuilt. Each insert records the first and last row of
        // its range.
        const auto onReset = QObject::connect(&grid(), &QAbstractItemModel::modelReset, [&] { ++resets; });
        const auto onInsert = QObject::connect(&grid(), &QAbstractItemModel::rowsInserted,
                                      [&](const QModelIndex&, int first, int last) { inserted << first << last; });
        TLogRecord r;
        r.ExplodeQSOLine(c.logged);
        ASSERT_TRUE(log->AddQSO(r));
        // Disconnected because the lambdas refer to this iteration's locals, and the next case's
        // reopening resets the model.
        QObject::disconnect(onReset);
        QObject::disconnect(onInsert);

        EXPECT_EQ(resets, 0) << "the rows were rebuilt and sorted again";
        EXPECT_EQ(inserted, c.row < 0 ? QList<int>() : QList<int>({c.row, c.row}));
        // The count grows by one only when the QSO shows and no limit is set. Under a limit of 3
        // it pushes the oldest row out and stays at 3.
        EXPECT_EQ(grid().rowCount(), c.row < 0 || c.max > 0 ? rowsBefore : rowsBefore + 1);
        if (c.row >= 0) {
            EXPECT_EQ(grid().Row(c.row).Call, r.Call());
            EXPECT_EQ(grid().Row(c.row).DateTime, r.QSODateTime());
        }
        // The same order as all rows sorted afresh.
        TLogGridModel sorted;
        sorted.SetRows(log->LogDataList());
        sorted.SortRows(c.column, c.order);
        // The grid must have the same order as a model given all rows and sorted afresh, which
        // also covers the rows around the inserted one.
        EXPECT_EQ(RowOrder(grid()), RowOrder(sorted));
        // The selection stays with its QSO, unless that made room.
        const QModelIndexList now = panel->VST()->selectionModel()->selectedRows();
        // Checked only when a row was selected before and is still selected. Under a row limit,
        // the selected QSO may be the one that made room.
        if (selected >= 0 && !now.isEmpty()) {
            EXPECT_EQ(grid().IndexOfRow(now.first().row()), selected);
        }
    }
}

// A logged QSO is taken into the shown rows on its own; they must come out exactly as a fresh
// filtering of the same log gives them, in the logbook's rows, the grid's order and the count.
TEST_F(GridFixture, ALoggedQSOLeavesTheRowsAFreshFilterGives)
{
    // A second own station call. Rows logged under it show only while it is set as the own call.
    const QString portable = "OWN1/P";
    // Another program wrote this station call in small letters: not the own call either.
    QString lowerCase = Line("JA1AA", "20200103", "110000");
    // Replaces the line's leading station call with its lower-case form, so this QSO belongs to
    // neither own call.
    lowerCase.replace(0, OwnCall.size(), OwnCall.toLower());
    const QStringList base = {
        Line("DL1AA", "20200101", "100000", {{LogField::Band, "20m"}}),
        Line("K1ABC", "20200102", "100000", {{LogField::Band, "40m"}}),
        Line("ZS6X", "20200104", "100000", {{LogField::Band, "20m"}}),
        Line("AA1A", "20200105", "100000", {{LogField::Band, "40m"}}),
        Line("DL1AA", "20200106", "100000", {{LogField::Band, "20m"}}),
        Line("VK9XX", "20200103", "100000", {{LogField::StationCallsign, portable}}),
        Line("VK9XX", "20200107", "100000", {{LogField::StationCallsign, portable}}),
        lowerCase,
    };
    struct Case {
        const char* what;
        QString band; // a Band filter, empty for none
        int column;   // -1: the logbook's order
        Qt::SortOrder order;
        uint32_t max;
        QString myCall;
        QString logged;
        bool shown;
    };
    const QString today = "20210101";
    const auto on = [](const QString& band) { return std::map<int, QString>{{LogField::Band, band}}; };
    // Example: with limit 2, filter 20m and sort by date, the own 20m rows are DL1AA of Jan 6 and
    // ZS6X of Jan 4. A 20m QSO of Jan 5 is newer than ZS6X, so it shows and ZS6X drops out.
    const Case cases[] = {
        {"log order, newest", {}, -1, Qt::DescendingOrder, 0, OwnCall, Line("N1N", today, "100000"), true},
        {"log order, back-dated between rows", {}, -1, Qt::DescendingOrder, 0, OwnCall,
         Line("N1N", "20200103", "120000"), true},
        {"filter matching, sorted by call", "20m", LogColumn::Call, Qt::AscendingOrder, 0, OwnCall,
         Line("N1N", today, "100000", on("20m")), true},
        {"filter not matching, sorted by call", "20m", LogColumn::Call, Qt::AscendingOrder, 0, OwnCall,
         Line("N1N", today, "100000", on("40m")), false},
        {"filter matching, log order, older than every row", "40m", -1, Qt::DescendingOrder, 0, OwnCall,
         Line("N1N", "20191231", "100000", on("40m")), true},
        {"row limit reached: the oldest row goes", {}, -1, Qt::DescendingOrder, 3, OwnCall,
         Line("N1N", today, "100000"), true},
        {"row limit reached, older than every row", {}, -1, Qt::DescendingOrder, 3, OwnCall,
         Line("N1N", "20191231", "100000"), false},
        {"row limit reached with a filter, sorted by date", "20m", LogColumn::QSODate, Qt::AscendingOrder, 2,
         OwnCall, Line("N1N", "20200105", "120000", on("20m")), true},
        {"row limit not reached", {}, -1, Qt::DescendingOrder, 10, OwnCall, Line("N1N", "20191231", "100000"), true},
        {"another own call", {}, LogColumn::Call, Qt::DescendingOrder, 0, portable, Line("N1N", "20200105", "100000"),
         true},
        {"the QSO was in the log already", {}, -1, Qt::DescendingOrder, 0, OwnCall, base[2], true},
    };
    // The own call is set before the log opens, so the first filtering already uses it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        log->SetMyCall(c.myCall);
        openFiltered(base, c.max, c.band, c.column, c.order);

        // OnTickCount counts filterings. Logging a QSO must raise it exactly once, whether the QSO
        // shows or not.
        const int runsBefore = filterRuns;
        TLogRecord r;
        r.ExplodeQSOLine(c.logged);
        ASSERT_TRUE(log->AddQSO(r));
        EXPECT_EQ(filterRuns, runsBefore + 1);
        // What logging left is captured here, before a fresh filtering replaces it.
        const auto rows = RowsOf(log->LogDataList());
        const auto shown = RowOrder(grid());
        const QString count = panel->CountLabel1()->text();

        // A fresh filtering is the reference: the logbook rows, the grid's order under the same
        // sort and the count label must all equal what logging left.
        log->FilterQSOs();
        EXPECT_EQ(rows, RowsOf(log->LogDataList()));
        TLogGridModel fresh;
        fresh.SetRows(log->LogDataList());
        fresh.SortRows(c.column, c.order);
        EXPECT_EQ(shown, RowOrder(fresh));
        EXPECT_EQ(count, panel->CountLabel1()->text());
        // The logged QSO's fields after the station call.
        const bool logged = std::any_of(rows.begin(), rows.end(), [&](const auto& row) {
            return row.second.section(';', 1, -1) == c.logged.section(';', 1, -1);
        });
        EXPECT_EQ(logged, c.shown);
    }
    // Restores the fixture's own call after the cases changed it.
    log->SetMyCall(OwnCall);
}

TEST_F(GridFixture, RowColoursFromTheModelAndOnScreen)
{
    // PAPER is confirmed by paper and LOTW by LoTW. HALF mixes a paper sent with a LoTW received
    // and counts as unconfirmed. EDITED will be edited and PICKED selected.
    openLog({Line("PAPER", "20200101", "100000", {{LogField::QSLSent, "Y"}, {LogField::QSLRcvd, "Y"}}),
             Line("LOTW", "20200102", "100000",
                  {{LogField::QSLSent, "N"}, {LogField::QSLLoTWSent, "Y"}, {LogField::QSLLoTWRcvd, "Y"}}),
             Line("HALF", "20200103", "100000", {{LogField::QSLSent, "Y"}, {LogField::QSLLoTWRcvd, "Y"}}),
             Line("EDITED", "20200104", "100000"), Line("PICKED", "20200105", "100000", {{LogField::QSLSent, "Y"}, {LogField::QSLRcvd, "Y"}})});
    panel->show();
    // Editing by the handle of EDITED's row makes it the QSO being edited.
    ASSERT_TRUE(log->EditQSO(grid().IndexOfRow(rowOfCall("EDITED"))));
    panel->VST()->setFocus();
    panel->VST()->selectRow(rowOfCall("PICKED"));
    // The focus moves on: yellow stays with the QSO being edited.
    panel->VST()->selectRow(rowOfCall("PICKED"));
    const std::pair<const char*, QColor> cases[] = {
        {"PAPER", LogGridColors::Confirmed}, {"LOTW", LogGridColors::Confirmed}, {"HALF", LogGridColors::Normal},
        {"EDITED", LogGridColors::Edited},   {"PICKED", LogGridColors::Selected},
    };
    // The grid is grabbed once after all states are set. For each row, both the model's colour and
    // the drawn colour are checked.
    const QImage img = Grab(*panel->VST());
    for (const auto& [call, colour] : cases) {
        const int row = rowOfCall(call);
        const bool selected = panel->VST()->selectionModel()->isRowSelected(row);
        // RowColor is told whether the row is selected, so the Selected colour applies only to the
        // row actually picked.
        EXPECT_EQ(grid().RowColor(row, selected), colour) << call;
        // On screen: the brightest pixel of the row's Call cell is its text at full cover.
        EXPECT_LT(Distance(Brightest(img, panel->VST()->visualRect(grid().index(row, LogColumn::Call))), colour), 40)
            << call;
    }
}

TEST_F(GridFixture, DXCCComboFiltersByTheCodeInTheLastParentheses)
{
    // The panel's DXCC list is read from this file under XDG_DATA_HOME. Its entries include a name
    // with parentheses of its own and a line with no code.
    QDir().mkpath(QString::fromLocal8Bit(qgetenv("XDG_DATA_HOME")) + "/Vornix");
    QFile f(QString::fromLocal8Bit(qgetenv("XDG_DATA_HOME")) + "/Vornix/dxccentity.dat");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("VK9C=Cocos (Keeling) Islands;38\nDL=Fed. Rep. of Germany;230\nNOCODE=Nowhere\n");
    f.close();
    openLog({Line("VK9CX", "20200101", "100000", {{LogField::DXCC, "38"}}),
             Line("DL1AA", "20200102", "100000", {{LogField::DXCC, "230"}}), Line("NONE", "20200103", "100000")});
    QComboBox* combo = panel->DXCCComboBox();
    // Five items: item 0 shows every QSO and item 1 shows the QSOs without a DXCC code, listed
    // with code 0.
    ASSERT_EQ(combo->count(), 5);
    EXPECT_EQ(combo->itemText(1), "no DXCC Entity (0)");
    EXPECT_EQ(combo->itemText(2), "VK9C Cocos (Keeling) Islands (38)");
    const std::pair<int, QStringList> cases[] = {
        {2, {"VK9CX"}}, {1, {"NONE"}}, {3, {"DL1AA"}}, {0, {"NONE", "DL1AA", "VK9CX"}},
    };
    // setCurrentIndex does not emit activated, so the signal is emitted by hand as a user's choice
    // would emit it.
    for (const auto& [item, calls] : cases) {
        combo->setCurrentIndex(item);
        emit combo->activated(item);
        EXPECT_EQ(column(LogColumn::Call), calls) << item;
        // The clear-filter button shows pressed while a DXCC filter is set, and not for item 0.
        EXPECT_EQ(panel->ClearFilterButton()->Down(), item != 0) << item;
    }
    // The code is taken from the last pair of parentheses, which is why (Keeling) is passed over.
    // A text with no closed pair gives an empty code.
    EXPECT_EQ(TLogbookPanelVST::DXCCCodeOfItem("NOCODE Nowhere (0)"), "0");
    EXPECT_EQ(TLogbookPanelVST::DXCCCodeOfItem("Nowhere"), "");
    EXPECT_EQ(TLogbookPanelVST::DXCCCodeOfItem("Half (open"), "");
}

TEST_F(GridFixture, DoubleClickAndEnterEditTheRowsQSO)
{
    openLog({Line("FIRST", "20200101", "100000"), Line("SECOND", "20200102", "100000")});
    panel->show();
    TLogGridView* v = panel->VST();
    // Enter without a selection does nothing.
    vxtest::Key(v, Qt::Key_Return);
    EXPECT_FALSE(log->EditMode());
    const QRect first = v->visualRect(grid().index(rowOfCall("FIRST"), LogColumn::Call));
    QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(first.center()), QPointF(v->viewport()->mapToGlobal(first.center())),
                    Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    // A press comes before the double click, as in a real one, and selects the row that the double
    // click then opens.
    vxtest::MousePress(v->viewport(), first.center());
    QApplication::sendEvent(v->viewport(), &dbl);
    EXPECT_TRUE(log->EditMode());
    EXPECT_EQ(log->EditRecord().Call(), "FIRST");
    // Leaves edit mode so that Enter can be checked on its own.
    log->SetEditMode(false);
    v->selectRow(rowOfCall("SECOND"));
    vxtest::Key(v, Qt::Key_Return);
    EXPECT_TRUE(log->EditMode());
    EXPECT_EQ(log->EditRecord().Call(), "SECOND");
    // The logbook's current index is the QSO handle of the row being edited.
    EXPECT_EQ(log->LogBookIndex(), grid().IndexOfRow(rowOfCall("SECOND")));
}

TEST_F(GridFixture, DeleteAsksAndKeepsToTheChosenQSO)
{
    openLog({Line("KEEP", "20200101", "100000"), Line("GOES", "20200102", "100000")});
    panel->show();
    panel->VST()->selectRow(rowOfCall("GOES"));
    // No: nothing happens.
    QString asked;
    // A zero timer fires inside the modal box's event loop, once DeleteSelectedQSO is waiting on
    // the question. It records the text and answers No.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        asked = box->text();
        box->button(QMessageBox::No)->click();
    });
    panel->DeleteSelectedQSO();
    EXPECT_EQ(asked, "Do you really want to delete the QSO with GOES?");
    EXPECT_EQ(log->LogBook().size(), 2);
    // Yes, while a QSO arrives from elsewhere and the rows are rebuilt: the chosen QSO goes.
    panel->VST()->selectRow(rowOfCall("GOES"));
    // While the question is open a new QSO arrives, which rebuilds the rows and moves GOES from
    // row 0 to row 1. Yes must still delete GOES, not NEW, which now stands at row 0.
    QTimer::singleShot(0, [&] {
        TLogRecord r;
        r.ExplodeQSOLine(QSOLine("NEW", "20200103", "100000"));
        log->AddQSO(r);
        qobject_cast<QMessageBox*>(QApplication::activeModalWidget())->button(QMessageBox::Yes)->click();
    });
    panel->DeleteSelectedQSO();
    // Waits for the writer so the grid and log reflect the deletion before the check.
    log->WaitForWriter();
    EXPECT_EQ(column(LogColumn::Call), QStringList({"NEW", "KEEP"}));
}

TEST_F(GridFixture, AQSOGoneMeanwhileIsRefused)
{
    openLog({Line("KEEP", "20200101", "100000"), Line("GOES", "20200102", "100000")});
    panel->show();
    const int row = rowOfCall("GOES");
    panel->VST()->selectRow(row);
    // Deleted elsewhere; the grid still shows its copy until the next reload.
    TLogRecord r;
    // Saving GOES with the comment delete removes it from the log. The grid still shows both rows
    // because nothing reloaded it.
    ASSERT_TRUE(log->EditQSO(grid().IndexOfRow(row)));
    log->EditRecord().SetComment("delete");
    log->SaveQSO();
    log->WaitForWriter();
    ASSERT_EQ(grid().rowCount(), 2);
    // Cleared here so that only the refusals of the three actions below are counted.
    events.clear();
    panel->EditSelectedQSO();
    EXPECT_FALSE(log->EditMode());
    panel->QueueSelected(4);
    // A zero timer answers Yes if the delete asks, so the test does not block on a modal box.
    QTimer::singleShot(0, [] { qobject_cast<QMessageBox*>(QApplication::activeModalWidget())->button(QMessageBox::Yes)->click(); });
    panel->DeleteSelectedQSO();
    log->WaitForWriter();
    // Edit, queue and delete each report the same refusal once, and only KEEP remains in the log.
    EXPECT_EQ(events.count("The QSO is no longer in the log"), 3);
    EXPECT_EQ(log->LogBook().size(), 1);
    EXPECT_TRUE(log->LogBook().first().contains(";KEEP;"));
}

TEST_F(GridFixture, QueueAllQueuesTheShownRowsAndSavesOnce)
{
    openLog({Line("A20", "20200101", "100000", {{LogField::Band, "20m"}}),
             Line("B40", "20200102", "100000", {{LogField::Band, "40m"}}),
             Line("C20", "20200103", "100000", {{LogField::Band, "20m"}, {LogField::QSLLoTWSent, "Y"}}),
             Line("D20", "20200104", "100000", {{LogField::Band, "20m"}, {LogField::QSLLoTWSent, "R"}})});
    // The band filter is set through the filter row's combo editor, the way a user picks 20m.
    QWidget* band = editCell(LogColumn::Band);
    ASSERT_NE(band, nullptr);
    auto* combo = qobject_cast<QComboBox*>(band);
    combo->setCurrentIndex(combo->findText("20m"));
    emit combo->activated(combo->currentIndex());
    ASSERT_EQ(column(LogColumn::Call), QStringList({"D20", "C20", "A20"}));
    // Queueing all for LoTW touches only the three shown rows: N and R become Q and Y is left
    // alone. B40, filtered out, keeps N.
    panel->findChild<QAction*>("MIQSLQueueLoTWAll")->trigger();
    log->WaitForWriter();
    QStringList flags;
    // The file's first line is skipped because it holds no QSO. The rest are in file order, oldest
    // first.
    for (const QString& line : fileLines().mid(1)) {
        TLogRecord r;
        r.ExplodeQSOLine(line);
        flags << r.Call() + "=" + r.QSLLoTWSent();
    }
    EXPECT_EQ(flags, QStringList({"A20=Q", "B40=N", "C20=Y", "D20=Q"}));
}

TEST_F(GridFixture, WithoutLogbookOrSelectionNothingHappens)
{
    // A panel never given a logbook: every popup action, sorting, the DXCC combo and the clear
    // button must do nothing. The button stays up and the grid empty.
    TLogbookPanelVST lonely;
    lonely.show();
    for (QAction* a : lonely.PopupMenu1()->actions())
        a->trigger();
    lonely.SortByColumn(LogColumn::Call);
    emit lonely.DXCCComboBox()->activated(0);
    lonely.ClearFilterButton()->click();
    EXPECT_FALSE(lonely.ClearFilterButton()->Down());
    EXPECT_EQ(lonely.GridModel()->rowCount(), 0);

    // With a logbook but no selection: no edit, delete or single queueing.
    openLog({Line("ONE", "20200101", "100000", {{LogField::QSLLoTWSent, "N"}})});
    panel->show();
    const QStringList linesBefore = log->LogBook();
    // Each of these actions works on a selected row, and none is selected yet.
    for (const char* name : {"MIEditQSO", "MIDeleteQSO", "MIQSLQueueLoTW", "MIQSLQueueeQSL"})
        panel->findChild<QAction*>(name)->trigger();
    log->WaitForWriter();
    EXPECT_FALSE(log->EditMode());
    EXPECT_EQ(log->LogBook(), linesBefore);

    // A logbook that goes first is forgotten; a panel that goes first is no longer called.
    panel->VST()->selectRow(0);
    // A second panel that is attached and then destroyed must no longer be called by the filtering
    // below.
    auto second = std::make_unique<TLogbookPanelVST>();
    second->SetLogInterface(log.get());
    second.reset();
    log->FilterQSOs();
    // With the logbook gone, the panel keeps its row and its actions do nothing. The delete action
    // is left out of the triggers.
    log.reset();
    for (QAction* a : panel->PopupMenu1()->actions())
        if (a->objectName() != "MIDeleteQSO")
            a->trigger();
    panel->repaint();
    EXPECT_EQ(panel->GridModel()->rowCount(), 1);
}

TEST_F(GridFixture, AutoFitMeasuresOnlyTheShownRowsOfABigLog)
{
    QStringList lines = OwnLines(5000);
    // The newest line gets a long call, so it becomes the top row and is on screen once the panel
    // shows.
    lines[4999] = Line("VERYLONGCALL/P", "20210301", "100000"); // the newest: on screen
    openLog(lines);
    log->SetMaxQSOs(0);
    log->FilterQSOs();
    panel->show();
    ASSERT_EQ(grid().rowCount(), 5000);
    // BuiltRows counts the rows built from the log. Auto-fit must build fewer than 60 more, which
    // are the rows on screen, not all 5000.
    const int before = grid().BuiltRows();
    panel->findChild<QAction*>("MIAutoFit")->trigger();
    EXPECT_LT(grid().BuiltRows() - before, 60);
    EXPECT_EQ(grid().Row(0).Call, "VERYLONGCALL/P");
    // The Call column must grow past 84 pixels to fit the long call, yet stay at most 120. The
    // filter grid's column takes the same width.
    EXPECT_GT(panel->VST()->columnWidth(LogColumn::Call), 84); // the long call on screen
    EXPECT_LE(panel->VST()->columnWidth(LogColumn::Call), 120);
    EXPECT_EQ(panel->VSTHeader()->columnWidth(LogColumn::Call), panel->VST()->columnWidth(LogColumn::Call));
    EXPECT_EQ(grid().rowCount(), 5000);
}

TEST_F(GridFixture, CopyToClipboardGivesEveryRowByTabs)
{
    openLog({Line("ONE", "20200101", "100000", {{LogField::Name, "Op"}}), Line("TWO", "20200102", "123000")});
    // With no optional columns, each copied row holds date, time, call, band, mode, a Name cell
    // and further cells. Empty cells still get their tabs.
    log->SetLogBookColumns({});
    panel->findChild<QAction*>("MICopyToClipboard")->trigger();
    // Rows come newest first, with the date as yyyy-MM-dd and the time as hh:mm. Each row ends in
    // a newline.
    EXPECT_EQ(QApplication::clipboard()->text(),
              "2020-01-02\t12:30\tTWO\t20m\tCW\t\t\t\n"
              "2020-01-01\t10:00\tONE\t20m\tCW\tOp\t\t\n");
}

// A QSO logged while an import writes the whole log is written behind that write without the
// operator waiting for it; afterwards it is in the file and in the grid with the imported QSOs.
TEST_F(GridFixture, AQSOLoggedWhileAnImportWritesTheLogEndsUpInFileAndGrid)
{
    openLog({Line("OLD1", "20200101", "100000")});
    // Two QSOs to import in ADIF, on other days and bands than the one QSO already in the log.
    const QString adif = dir.filePath("in.adi");
    writeBytes("<EOH>\r\n<CALL:4>IMP1<QSO_DATE:8>20200201<TIME_ON:4>1200<BAND:3>20m<MODE:2>CW<EOR>\r\n"
               "<CALL:4>IMP2<QSO_DATE:8>20200202<TIME_ON:4>1200<BAND:3>40m<MODE:3>SSB<EOR>\r\n",
               adif);
    // Sorts by call ascending. A second click is needed when the first kept a descending
    // direction.
    panel->SortByColumn(LogColumn::Call);
    if (grid().SortOrder() != Qt::AscendingOrder)
        panel->SortByColumn(LogColumn::Call);
    int imports = 0;
    // Counts finished imports, so the wait below knows the import has ended.
    log->OnLogImport = [&](const QString&, bool, int32_t, int32_t, int32_t, int32_t) { ++imports; };
    TLogRecord r;
    r.ExplodeQSOLine(Line("NEW1", "20240101", "080000"));
    {
        // While hold lives, the writer's rewrite is held. The import's final write stops there
        // until the block ends.
        RewriteHold hold(log->FileWriter());
        log->ADIFImport(adif);
        ASSERT_TRUE(vxtest::waitUntil([&] { return hold.Held(); }, 60000));
        // Logging must return while the import's write is still held. TimedOut would show that it
        // waited for that write.
        EXPECT_TRUE(log->AddQSO(r));
        EXPECT_FALSE(hold.TimedOut()) << "logging waited for the import's final write";
    }
    // Leaving the block lets the held write go on. The import must then finish and loading must
    // end, each within a minute.
    ASSERT_TRUE(vxtest::waitUntil([&] { return imports > 0 && !log->LogIsLoading(); }, 60000));
    log->WaitForWriter();

    // Two imported QSOs, the old one and the logged one make four. The file matches the logbook
    // after its first line.
    EXPECT_EQ(log->LogBook().size(), 4);
    EXPECT_EQ(fileLines().mid(1), log->LogBook());
    const QStringList book = log->LogBook();
    EXPECT_TRUE(std::any_of(book.cbegin(), book.cend(), [](const QString& l) { return l.contains(";NEW1;"); }));
    // The grid, still sorted by call ascending, holds both imported QSOs, the logged one and the
    // old one.
    EXPECT_EQ(column(LogColumn::Call), QStringList({"IMP1", "IMP2", "NEW1", "OLD1"}));
}
