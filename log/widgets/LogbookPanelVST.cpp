/*
 * Shows the logbook's QSOs in a grid, with a one-row filter grid above it whose captions also
 * sort, and a bottom strip holding a DXCC combo, a Clear Filter button and a QSO count.
 * SetLogInterface hooks four logbook callbacks that rebuild the columns, the DXCC combo, the rows
 * and the filters, and the destructor unhooks them again. Filter text and combo choices go into
 * the filter row's TFilterData, which is handed to the logbook's FilterQSOs. Column widths are
 * kept equal in both grids, with FSyncingWidths stopping each copied resize from echoing back, and
 * Comments takes the width the other visible columns leave. Model rows are turned into logbook
 * handles through IndexOfRow before any edit, delete or queue call.
 */
#include "log/widgets/LogbookPanelVST.h"

#include "controls/widgets/RCSpeedButton.h"
#include "log/LogInterface.h"
#include "log/widgets/GridLook.h"
#include "log/widgets/LogGridModel.h"
#include "log/widgets/LogbookEditLink.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace {

using vx::loggrid::GridFont;
using vx::loggrid::PanelGrey;
using vx::loggrid::RowHeight;
using vx::loggrid::SetupGrid;
using vx::loggrid::Silver;
// FilterGridHeight is the fixed height of the whole filter view, caption row included, so the
// caption row must not grow past HeaderHeight.
constexpr int HeaderHeight = 21;
constexpr int FilterGridHeight = 38;
constexpr int Panel1Height = 22;

// The caption row keeps the height the filter row needs below it, whatever the style asks.
class TCaptionHeader : public QHeaderView {
public:
    explicit TCaptionHeader(QWidget* parent)
        : QHeaderView(Qt::Horizontal, parent)
    {
    }
    // Keeps the width QHeaderView computes and replaces only the height, so a style with taller
    // headers cannot push the filter row out of the fixed-height view.
    QSize sizeHint() const override { return {QHeaderView::sizeHint().width(), HeaderHeight}; }
};

// QSO rows, drawn as the logbook's rows look: its text colours (the edited QSO, selected,
// confirmed), no focus frame, and a narrow text margin so a date fills its column.
class TLogRowDelegate : public QStyledItemDelegate {
public:
    // The model is not owned here; it is parented to the panel and outlives this delegate, which
    // is parented to the grid.
    TLogRowDelegate(TLogGridModel* model, QObject* parent)
        : QStyledItemDelegate(parent)
        , FModel(model)
    {
    }

    // Reads the row through Row, which builds and caches that QSO's TLogData on its first paint;
    // the colour comes from RowColor, where the edited QSO wins over the selection.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const bool selected = option.state & QStyle::State_Selected;
        if (selected)
            painter->fillRect(option.rect, option.palette.brush(QPalette::Active, QPalette::Highlight));
        // Two pixels in on the left and one on the right; AutoFitColumns measures with a wider
        // margin, so a fitted column shows its text without an ellipsis.
        const QRect r = option.rect.adjusted(TextMargin, 0, -1, 0);
        const QString text = LogGridCellText(FModel->Row(index.row()), index.column());
        painter->setFont(option.font);
        painter->setPen(FModel->RowColor(index.row(), selected));
        painter->drawText(r, Qt::AlignLeft | Qt::AlignVCenter,
                          option.fontMetrics.elidedText(text, Qt::ElideRight, r.width()));
    }

    // Public so AutoFitColumns measures with the same inset the delegate draws with.
    static constexpr int TextMargin = 2;

private:
    TLogGridModel* FModel;
};

} // namespace

// ---- TLogGridView --------------------------------------------------------------------------

TLogGridView::TLogGridView(QWidget* parent)
    : QTableView(parent)
{
}

// The message is drawn after the table has painted, so it lies on top of the empty grid.
void TLogGridView::paintEvent(QPaintEvent* event)
{
    QTableView::paintEvent(event);
    vx::loggrid::PaintEmptyMessage(this, QStringLiteral(" no log book records"));
}

// Acts on release and ignores auto-repeat, so holding Enter opens the edit only once; the key is
// accepted here and never reaches QTableView, while every other key does.
void TLogGridView::keyReleaseEvent(QKeyEvent* event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !event->isAutoRepeat()) {
        if (OnEnterReleased)
            OnEnterReleased();
        event->accept();
        return;
    }
    QTableView::keyReleaseEvent(event);
}

// Whether leaving the grid drops the selection depends on the focus event, as judged by
// FocusOutClearsSelection.
void TLogGridView::focusOutEvent(QFocusEvent* event)
{
    if (vx::loggrid::FocusOutClearsSelection(event))
        clearSelection();
    QTableView::focusOutEvent(event);
}

// The base class handles the event first, so the viewport already has its new size when
// OnViewportResized reads its width.
bool TLogGridView::viewportEvent(QEvent* event)
{
    const bool result = QTableView::viewportEvent(event);
    if (event->type() == QEvent::Resize && OnViewportResized)
        OnViewportResized();
    return result;
}

// ---- TLogFilterView ------------------------------------------------------------------------

TLogFilterView::TLogFilterView(QWidget* parent)
    : QTableView(parent)
{
}

// A single press on a cell opens its editor, without a first click to select it; a press outside
// every cell gets the default handling.
void TLogFilterView::mousePressEvent(QMouseEvent* event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    if (!index.isValid()) {
        QTableView::mousePressEvent(event);
        return;
    }
    setFocus(Qt::MouseFocusReason);
    // With CurrentChanged among the edit triggers, moving the current cell opens the editor; edit
    // covers a press on the cell that is already current.
    if (index != currentIndex())
        setCurrentIndex(index); // starts the edit
    if (state() != EditingState)
        edit(index);
    event->accept();
}

// Walks from the editor's column in the given direction, skipping hidden columns; at either end of
// the grid it returns and leaves the editor open. Example: direction +1 from Comments with
// Continent hidden lands on Grid.
void TLogFilterView::MoveEdit(QWidget* editor, int column, int direction)
{
    int target = column + direction;
    while (target >= 0 && target < model()->columnCount() && isColumnHidden(target))
        target += direction;
    if (target < 0 || target >= model()->columnCount())
        return;
    // Committing before closing hands the typed text to the model first, so the OnEditEnded raised
    // by closeEditor filters with it.
    commitData(editor);
    closeEditor(editor, QAbstractItemDelegate::NoHint);
    setCurrentIndex(model()->index(0, target));
    if (state() != EditingState)
        edit(currentIndex());
}

void TLogFilterView::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    // Before the view moves on: the next edit starts with a clean Changed flag.
    if (OnEditEnded)
        OnEditEnded();
    QTableView::closeEditor(editor, hint);
}

// ---- TLogbookPanelVST ----------------------------------------------------------------------

TLogbookPanelVST::TLogbookPanelVST(QWidget* parent)
    : TRCPanel(parent)
{
    SetBevelOuter(bvNone);
    SetShowCaption(false);
    SetColor(PanelGrey);
    resize(500, 455);
    setFont(GridFont());

    // Both models are children of the panel, so they outlive the views that show them.
    FGridModel = new TLogGridModel(this);
    FFilterRow = new TLogFilterRowModel(this);

    // The filter row with the captions.
    FVSTHeader = new TLogFilterView(this);
    FVSTHeader->setObjectName(QStringLiteral("VSTHeader"));
    FVSTHeader->setHorizontalHeader(new TCaptionHeader(FVSTHeader));
    SetupGrid(FVSTHeader);
    FVSTHeader->setFixedHeight(FilterGridHeight);
    FVSTHeader->setModel(FFilterRow);
    FVSTHeader->setSelectionMode(QAbstractItemView::NoSelection);
    FVSTHeader->setFocusPolicy(Qt::ClickFocus);
    // AnyKeyPressed lets typing start in a cell straight away, and CurrentChanged opens the editor
    // again after Tab moves to the next cell.
    FVSTHeader->setEditTriggers(QAbstractItemView::CurrentChanged | QAbstractItemView::SelectedClicked |
                                QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    FVSTHeader->setTabKeyNavigation(true);
    // No scroll bars of its own: the sideways offset follows the QSO grid's bar through the
    // connection below, and one row never scrolls up or down.
    FVSTHeader->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    FVSTHeader->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QHeaderView* captions = FVSTHeader->horizontalHeader();
    captions->setFont(GridFont());
    captions->setSectionsClickable(true);
    captions->setSortIndicatorShown(true);
    // Column -1 shows no sort arrow; DoLogData and SortByColumn set it from the model later.
    captions->setSortIndicator(-1, Qt::DescendingOrder);
    captions->setHighlightSections(false);
    captions->setMinimumSectionSize(10);
    captions->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The edit link is the filter row's delegate; its callbacks are cleared in the destructor
    // before the views are deleted.
    FEditLink = new TLogbookEditLink(FFilterRow, FVSTHeader);
    FVSTHeader->setItemDelegate(FEditLink);
    // Filters while typing, but only when SetValue marked the filter as changed since the last
    // filter; the column number is not used.
    FEditLink->OnNewText = [this](int) { FilterIfChanged(); };
    FEditLink->OnMove = [this](QWidget* editor, int column, int direction) {
        FVSTHeader->MoveEdit(editor, column, direction);
    };
    FVSTHeader->OnEditEnded = [this] { FilterIfChanged(); };
    // A click on a caption sorts by that column, and a drag of a caption edge sizes both grids
    // through HeaderSectionResized.
    connect(captions, &QHeaderView::sectionClicked, this, &TLogbookPanelVST::SortByColumn);
    connect(captions, &QHeaderView::sectionResized, this,
            [this](int column, int, int width) { HeaderSectionResized(column, width); });

    // The QSO grid.
    FVST = new TLogGridView(this);
    FVST->setObjectName(QStringLiteral("VST"));
    SetupGrid(FVST);
    // The grid's own header stays hidden but still holds the column widths; the captions the
    // operator sees and drags are those of the filter view.
    FVST->horizontalHeader()->hide();
    FVST->horizontalHeader()->setMinimumSectionSize(10);
    FVST->setModel(FGridModel);
    FVST->setItemDelegate(new TLogRowDelegate(FGridModel, FVST));
    FVST->setSelectionBehavior(QAbstractItemView::SelectRows);
    // One selected row at most, which SelectedRow reads as the first selected row.
    FVST->setSelectionMode(QAbstractItemView::SingleSelection);
    FVST->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FVST->setContextMenuPolicy(Qt::CustomContextMenu);
    FVST->OnEnterReleased = [this] { EditSelectedQSO(); };
    FVST->OnViewportResized = [this] { UpdateCommentsWidth(); };
    connect(FVST, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& i) { EditRow(i.row()); });
    // A width change in the grid is copied to the caption row; the flag keeps that copy from
    // calling HeaderSectionResized, and changes made under the flag by other methods are not
    // copied here again.
    connect(FVST->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int column, int, int width) {
        if (FSyncingWidths)
            return;
        FSyncingWidths = true;
        FVSTHeader->horizontalHeader()->resizeSection(column, width);
        FSyncingWidths = false;
    });
    // The caption row follows the grid when it scrolls sideways.
    connect(FVST->horizontalScrollBar(), &QScrollBar::valueChanged, FVSTHeader->horizontalScrollBar(),
            &QScrollBar::setValue);

    // Both grids start with the table's widths and visibility; DoInitializeColumns later shows or
    // hides columns by logging mode and the logbook's column set.
    for (int c = 0; c < LogColumn::Count; ++c) {
        const TLogGridColumn& col = LogGridColumns[size_t(c)];
        FVST->horizontalHeader()->resizeSection(c, col.Width);
        FVSTHeader->horizontalHeader()->resizeSection(c, col.Width);
        SetColumnVisible(c, col.Visible);
    }
    // Comments takes the free width; the operator does not size it.
    captions->setSectionResizeMode(LogColumn::Comments, QHeaderView::Fixed);

    // The bottom strip.
    FPanel1 = new TRCPanel(this);
    FPanel1->setObjectName(QStringLiteral("Panel1"));
    FPanel1->SetBevelOuter(bvNone);
    FPanel1->SetShowCaption(false);
    FPanel1->setFixedHeight(Panel1Height);
    // DejaVu Sans runs wider than the original face: one pixel less keeps "DXCC Entity" clear
    // of the combo and "Clear Filter" inside its button.
    FPanel1->setFont(GridFont(10));
    // One palette with silver text, shared by the DXCC label and the count label.
    QPalette labels = FPanel1->palette();
    labels.setColor(QPalette::WindowText, Silver);
    FDXCCLabel = new QLabel(QStringLiteral("DXCC Entity"), FPanel1);
    FDXCCLabel->setObjectName(QStringLiteral("DXCCLabel"));
    FDXCCLabel->setPalette(labels);
    FDXCCLabel->move(4, 5);
    FDXCCLabel->adjustSize();
    FDXCCComboBox = new QComboBox(FPanel1);
    FDXCCComboBox->setObjectName(QStringLiteral("DXCCComboBox"));
    // The strip has no layout: fixed positions. The combo spans x 68 to 267, the button starts 6
    // px after it at 274, and with its 65 px the count label starts at 345.
    FDXCCComboBox->setGeometry(68, 1, 200, 20);
    FDXCCComboBox->setToolTip(QStringLiteral("Filter by DXCC Entities"));
    FDXCCComboBox->setFocusPolicy(Qt::ClickFocus);
    FDXCCComboBox->setFont(GridFont());
    QPalette combo = FDXCCComboBox->palette();
    for (QPalette::ColorRole role : {QPalette::Button, QPalette::Base, QPalette::Window})
        combo.setColor(role, Qt::black);
    for (QPalette::ColorRole role : {QPalette::ButtonText, QPalette::Text, QPalette::WindowText})
        combo.setColor(role, Silver);
    FDXCCComboBox->setPalette(combo);
    // activated is raised only by the operator's choice, so the setCurrentIndex(0) in
    // DoLogbookPanelClear and ClearFilterClick does not filter through DXCCComboChange.
    connect(FDXCCComboBox, &QComboBox::activated, this, &TLogbookPanelVST::DXCCComboChange);
    FClearFilterButton = new TRCSpeedButton(FPanel1);
    FClearFilterButton->setObjectName(QStringLiteral("ClearFilterButton"));
    FClearFilterButton->SetCaption(QStringLiteral("Clear Filter"));
    FClearFilterButton->setGeometry(FDXCCComboBox->geometry().right() + 1 + 6, 1, 65, 20);
    // The filter code sets this button down whenever any filter is in force and up when none is.
    FClearFilterButton->SetGroupIndex(1);
    FClearFilterButton->SetAllowAllUp(true);
    FClearFilterButton->OnClick = [this] { ClearFilterClick(); };
    // A dark face, so the yellow and silver captions read.
    QPalette button = FClearFilterButton->palette();
    button.setColor(QPalette::Button, QColor(88, 88, 88));
    button.setColor(QPalette::ButtonText, Silver);
    FClearFilterButton->setPalette(button);
    FCountLabel1 = new QLabel(FPanel1);
    FCountLabel1->setObjectName(QStringLiteral("CountLabel1"));
    FCountLabel1->setPalette(labels);
    FCountLabel1->move(FClearFilterButton->geometry().right() + 1 + 6, 5);
    FCountLabel1->resize(150, FCountLabel1->sizeHint().height());

    // Filter view and strip have fixed heights; the stretch of 1 gives the QSO grid all the height
    // left.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(FVSTHeader);
    layout->addWidget(FVST, 1);
    layout->addWidget(FPanel1);

    // The popup menu and its keys.
    FPopupMenu1 = new QMenu(this);
    FPopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    // Items with keys are also added to the grid with a widget-with-children context, so Ctrl+A,
    // C, E and D work while the grid has focus without the menu being open; the queue items are
    // reached only through the menu.
    const auto addItem = [this](const char* name, const char* caption, const QKeySequence& keys,
                                std::function<void()> run) {
        QAction* a = FPopupMenu1->addAction(QString::fromLatin1(caption));
        a->setObjectName(QString::fromLatin1(name));
        if (!keys.isEmpty()) {
            a->setShortcut(keys);
            a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
            FVST->addAction(a);
        }
        connect(a, &QAction::triggered, this, std::move(run));
    };
    addItem("MIAutoFit", "Size &all columns to fit", QKeySequence(Qt::CTRL | Qt::Key_A), [this] { AutoFitColumns(); });
    addItem("MICopyToClipboard", "&Copy to Clipboard", QKeySequence(Qt::CTRL | Qt::Key_C), [this] { CopyToClipboard(); });
    addItem("MIEditQSO", "&Edit QSO", QKeySequence(Qt::CTRL | Qt::Key_E), [this] { EditSelectedQSO(); });
    addItem("MIDeleteQSO", "&Delete QSO", QKeySequence(Qt::CTRL | Qt::Key_D), [this] { DeleteSelectedQSO(); });
    // Tags 4 and 5 queue for LoTW, 6 and 7 for eQSL; 5 and 7 take every row the grid shows instead
    // of the selected one.
    addItem("MIQSLQueueLoTW", "Selected QSO in &LoTW Sent Queue", {}, [this] { QueueSelected(4); });
    addItem("MIQSLQueueLoTWAll", "All selected QSOs in L&oTW Sent Queue", {}, [this] { QueueSelected(5); });
    addItem("MIQSLQueueeQSL", "Selected QSO in eQSL &Sent Queue", {}, [this] { QueueSelected(6); });
    addItem("MIQSLQueueeQSLAll", "All selected QSOs in eQSL Sent &Queue", {}, [this] { QueueSelected(7); });
    // A right-click selects the row under it first, so the menu acts on that row; a click below
    // the last row keeps the present selection.
    connect(FVST, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        const QModelIndex i = FVST->indexAt(at);
        if (i.isValid())
            FVST->selectRow(i.row());
        FPopupMenu1->popup(FVST->viewport()->mapToGlobal(at));
    });
}

TLogbookPanelVST::~TLogbookPanelVST()
{
    // The child views are deleted after this body (by QWidget): an editor they close then must
    // not call back into a panel that is no longer whole.
    FVSTHeader->OnEditEnded = nullptr;
    FEditLink->OnNewText = nullptr;
    FEditLink->OnMove = nullptr;
    // The logbook outlives its views: it must not call into this one any more.
    if (FLogInterface) {
        FLogInterface->OnDXCCListLoadeded = nullptr;
        FLogInterface->OnInitializeColumns = nullptr;
        FLogInterface->OnLogData = nullptr;
        FLogInterface->OnLogbookPanelClear = nullptr;
    }
}

// nullptr keeps the present log. The four callbacks are set before the pulls below; columns come
// first, so the Comments width is worked out from the final set of hidden columns before the rows
// load.
void TLogbookPanelVST::SetLogInterface(TLogInterface* log)
{
    if (!log)
        return;
    FLogInterface = log;
    FGridModel->SetLogInterface(log);
    log->OnDXCCListLoadeded = [this] { DoDXCCListLoaded(); };
    log->OnInitializeColumns = [this] { DoInitializeColumns(); };
    log->OnLogData = [this] { DoLogData(); };
    log->OnLogbookPanelClear = [this] { DoLogbookPanelClear(); };
    // Show what the logbook holds already.
    DoInitializeColumns();
    if (!log->DXCCList().isEmpty())
        DoDXCCListLoaded();
    DoLogData();
}

const TFilterData& TLogbookPanelVST::FilterData() const
{
    return FFilterRow->FilterData();
}

// ---- Handlers of the logbook's events ------------------------------------------------------

void TLogbookPanelVST::DoLogData()
{
    if (!FLogInterface)
        return;
    // A wait cursor around SetRows, which may rebuild and sort every row; when one QSO was only
    // added, the model inserts that row alone.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    FGridModel->SetRows(FLogInterface->LogDataList());
    // The model keeps its sort column and order across reloads, and the arrow is set from them.
    FVSTHeader->horizontalHeader()->setSortIndicator(FGridModel->SortColumn(), FGridModel->SortOrder());
    QApplication::restoreOverrideCursor();
    const int rows = FGridModel->rowCount();
    const uint32_t max = FLogInterface->MaxQSOs();
    // At the row limit the label names both counts: 500 rows with MaxQSOs 500 and 12000 in the
    // logbook reads "last 500 of 12000 QSOs"; a limit of 0 always gives the plain count.
    if (max != 0 && uint32_t(rows) == max)
        FCountLabel1->setText(QStringLiteral("last %1 of %2 QSOs").arg(rows).arg(FLogInterface->LogBookCount()));
    else if (rows == 1)
        FCountLabel1->setText(QStringLiteral("1 QSO"));
    else
        FCountLabel1->setText(QStringLiteral("%1 QSOs").arg(rows));
}

// Both grids hide a column together, so their column indexes and widths stay paired.
void TLogbookPanelVST::SetColumnVisible(int column, bool visible)
{
    FVST->setColumnHidden(column, !visible);
    FVSTHeader->setColumnHidden(column, !visible);
}

void TLogbookPanelVST::DoInitializeColumns()
{
    if (!FLogInterface)
        return;
    // Contest mode shows the report and exchange columns RSTSent to SRX and hides Comments and
    // Continent; QSL columns need both non-contest mode and their flag, while Grid and State
    // follow their flags alone.
    const bool contest = FLogInterface->LoggingMode() == lmContest;
    const TLogBookColumns cols = FLogInterface->LogBookColumns();
    // Updates are off while a dozen columns change, so the panel repaints once at the end.
    setUpdatesEnabled(false);
    for (int c = LogColumn::RSTSent; c <= LogColumn::SRX; ++c)
        SetColumnVisible(c, contest);
    SetColumnVisible(LogColumn::Comments, !contest);
    SetColumnVisible(LogColumn::Continent, !contest);
    SetColumnVisible(LogColumn::Grid, cols.Contains(colGrid));
    SetColumnVisible(LogColumn::State, cols.Contains(colUSState));
    SetColumnVisible(LogColumn::QSLSent, !contest && cols.Contains(colQSL));
    SetColumnVisible(LogColumn::QSLRcvd, !contest && cols.Contains(colQSL));
    SetColumnVisible(LogColumn::LoTWSent, !contest && cols.Contains(colQSLLoTW));
    SetColumnVisible(LogColumn::LoTWRcvd, !contest && cols.Contains(colQSLLoTW));
    SetColumnVisible(LogColumn::eQSLSent, !contest && cols.Contains(colQSLeQSL));
    SetColumnVisible(LogColumn::eQSLRcvd, !contest && cols.Contains(colQSLeQSL));
    // The set of visible columns has changed, so Comments takes a new share of the width.
    UpdateCommentsWidth();
    setUpdatesEnabled(true);
}

void TLogbookPanelVST::DoDXCCListLoaded()
{
    if (!FLogInterface)
        return;
    // The first item of the logbook's list stands for no filter, as DXCCComboChange treats index 0
    // as empty.
    FDXCCComboBox->clear();
    FDXCCComboBox->addItems(FLogInterface->DXCCList());
    // The extra item goes only into a list of more than two items; its "(0)" is read back by
    // DXCCCodeOfItem as the code "0".
    if (FDXCCComboBox->count() > 2)
        FDXCCComboBox->insertItem(1, QStringLiteral("no DXCC Entity (0)"));
    FDXCCComboBox->setMaxVisibleItems(20);
}

void TLogbookPanelVST::DoLogbookPanelClear()
{
    // Resets the combo, the filter row and the button only; unlike ClearFilterClick it asks the
    // logbook for no new filter.
    FDXCCComboBox->setCurrentIndex(0);
    FFilterRow->Renew();
    FClearFilterButton->SetDown(false);
}

// ---- Filters -------------------------------------------------------------------------------

QString TLogbookPanelVST::DXCCCodeOfItem(const QString& item)
{
    // Takes the text between the last '(' and the next ')', so "A (B) (12)" gives "12"; an item
    // without both brackets gives an empty code, which means no DXCC filter.
    const qsizetype open = item.lastIndexOf(QLatin1Char('('));
    if (open < 0)
        return {};
    const qsizetype close = item.indexOf(QLatin1Char(')'), open + 1);
    if (close < 0)
        return {};
    return item.mid(open + 1, close - open - 1);
}

void TLogbookPanelVST::DXCCComboChange(int index)
{
    TFilterData& f = FFilterRow->FilterData();
    // Index 0, or -1 for no item, clears the DXCC filter.
    f.DXCC = index <= 0 ? QString() : DXCCCodeOfItem(FDXCCComboBox->itemText(index));
    // Without a log the choice is only stored in the filter data.
    if (!FLogInterface)
        return;
    FLogInterface->FilterQSOs(f);
    FClearFilterButton->SetDown(f.Filtered());
}

void TLogbookPanelVST::ClearFilterClick()
{
    // Without a log nothing is reset; the button is only put back to match the filter state.
    if (!FLogInterface) {
        FClearFilterButton->SetDown(FFilterRow->FilterData().Filtered());
        return;
    }
    // Everything is reset first, then the empty filter is passed on, so the logbook shows all rows
    // again.
    FDXCCComboBox->setCurrentIndex(0);
    FFilterRow->Renew();
    FLogInterface->FilterQSOs(FFilterRow->FilterData());
    FClearFilterButton->SetDown(false);
}

void TLogbookPanelVST::FilterIfChanged()
{
    TFilterData& f = FFilterRow->FilterData();
    if (!FLogInterface || !f.Changed)
        return;
    // Taken: the end of this edit filters again only when it changes something more.
    f.Changed = false;
    // The button stays down while any filter, from the row or the combo, is in force.
    FLogInterface->FilterQSOs(f);
    FClearFilterButton->SetDown(f.Filtered());
}

// ---- Sorting and column widths ---------------------------------------------------------------

void TLogbookPanelVST::SortByColumn(int column)
{
    if (column < 0 || column >= LogColumn::Count)
        return;
    // A click on the present sort column flips the order; a new column keeps the current order.
    // Example: Call ascending, click Call gives descending, then a click on Band sorts Band
    // descending.
    Qt::SortOrder order = FGridModel->SortOrder();
    if (column == FGridModel->SortColumn())
        order = order == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    FGridModel->SortRows(column, order);
    QApplication::restoreOverrideCursor();
    // The arrow is set only after the sort, so it shows the order the grid really has.
    FVSTHeader->horizontalHeader()->setSortIndicator(column, order);
}

// Comments gets the viewport width minus all other visible columns, kept within its limits: a 900
// px viewport with 600 px of others gives 300 px; when the others fill it, the minimum applies and
// the grid scrolls sideways.
void TLogbookPanelVST::UpdateCommentsWidth()
{
    if (FVST->isColumnHidden(LogColumn::Comments))
        return;
    int others = 0;
    for (int c = 0; c < LogColumn::Count; ++c) {
        if (c != LogColumn::Comments && !FVST->isColumnHidden(c))
            others += FVST->columnWidth(c);
    }
    const TLogGridColumn& col = LogGridColumns[LogColumn::Comments];
    const int width = std::clamp(FVST->viewport()->width() - others, col.MinWidth, col.MaxWidth);
    FVST->horizontalHeader()->resizeSection(LogColumn::Comments, width);
    CopyWidthsToHeader();
}

void TLogbookPanelVST::CopyWidthsToHeader()
{
    // The flag stops the caption row's sectionResized from reaching HeaderSectionResized and being
    // clamped and copied back.
    FSyncingWidths = true;
    for (int c = 0; c < LogColumn::Count; ++c)
        FVSTHeader->horizontalHeader()->resizeSection(c, FVST->columnWidth(c));
    FSyncingWidths = false;
}

// A drag on a caption edge: the width is held within the column's limits, the caption is corrected
// when it went past them, and the grid takes the same width.
void TLogbookPanelVST::HeaderSectionResized(int column, int width)
{
    if (FSyncingWidths)
        return;
    const TLogGridColumn& col = LogGridColumns[size_t(column)];
    const int clamped = std::clamp(width, col.MinWidth, col.MaxWidth);
    // Set so the grid's own resize handler does not copy the width back to the caption row.
    FSyncingWidths = true;
    if (clamped != width)
        FVSTHeader->horizontalHeader()->resizeSection(column, clamped);
    FVST->horizontalHeader()->resizeSection(column, clamped);
    FSyncingWidths = false;
    // Comments is not resizable by dragging, so it is recomputed only when another column changed.
    if (column != LogColumn::Comments)
        UpdateCommentsWidth();
}

void TLogbookPanelVST::AutoFitColumns()
{
    if (!FLogInterface)
        return;
    // Only the rows on screen are measured: a big log would take seconds for all of them.
    const int first = std::max(0, FVST->rowAt(0));
    // When the grid ends above the viewport's bottom edge, rowAt gives -1 there and the last row
    // is measured instead.
    int last = FVST->rowAt(FVST->viewport()->height() - 1);
    if (last < 0)
        last = FGridModel->rowCount() - 1;
    const QFontMetrics rows(FVST->font());
    const QFontMetrics captions(FVSTHeader->horizontalHeader()->font());
    // Six pixels, more than the delegate's three of insets, so a fitted text is never elided.
    const int margin = 2 * TLogRowDelegate::TextMargin + 2;
    setUpdatesEnabled(false);
    // Under the flag the grid's resizes are not copied one by one; UpdateCommentsWidth copies all
    // widths at the end.
    FSyncingWidths = true;
    for (int c = 0; c < LogColumn::Count; ++c) {
        // Comments is skipped: it takes the width the others leave.
        if (c == LogColumn::Comments || FVST->isColumnHidden(c))
            continue;
        int width = captions.horizontalAdvance(QString::fromLatin1(LogGridColumns[size_t(c)].Caption)) + margin;
        for (int r = first; r <= last; ++r)
            width = std::max(width, rows.horizontalAdvance(LogGridCellText(FGridModel->Row(r), c)) + margin);
        const TLogGridColumn& col = LogGridColumns[size_t(c)];
        FVST->horizontalHeader()->resizeSection(c, std::clamp(width, col.MinWidth, col.MaxWidth));
    }
    FSyncingWidths = false;
    UpdateCommentsWidth();
    setUpdatesEnabled(true);
}

// ---- Row actions ---------------------------------------------------------------------------

int TLogbookPanelVST::SelectedRow() const
{
    const QModelIndexList rows = FVST->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void TLogbookPanelVST::EditRow(int row)
{
    if (!FLogInterface || row < 0 || row >= FGridModel->rowCount())
        return;
    // The view's row order differs from the logbook's after a sort, so the row is turned into the
    // logbook's handle; the repaint lets RowColor show the QSO in edit.
    FLogInterface->EditQSO(FGridModel->IndexOfRow(row));
    FVST->viewport()->update();
}

void TLogbookPanelVST::EditSelectedQSO()
{
    EditRow(SelectedRow());
}

void TLogbookPanelVST::DeleteSelectedQSO()
{
    const int row = SelectedRow();
    if (!FLogInterface || row < 0)
        return;
    // The QSO is named by its handle before the question is asked: rows may be rebuilt while
    // it is open (a QSO logged from elsewhere), the QSO stays the same.
    const int32_t index = FGridModel->IndexOfRow(row);
    // The call for the question is read before the dialog, from the row as it is now.
    const QString call = FGridModel->Row(row).Call;
    const auto answer =
        QMessageBox::question(this, QStringLiteral("Confirm"),
                              QStringLiteral("Do you really want to delete the QSO with %1?").arg(call),
                              QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    if (answer == QMessageBox::Yes && FLogInterface)
        FLogInterface->DeleteQSO(index);
}

void TLogbookPanelVST::QueueSelected(int tag)
{
    if (!FLogInterface)
        return;
    // Tags 4 and 5 choose the LoTW queue; any other tag the eQSL queue.
    const TQSLQueue queue = tag == 4 || tag == 5 ? qqLoTW : qqeQSL;
    std::vector<int32_t> indexes;
    // Tags 5 and 7 take every row the grid shows, that is the filtered set in view order; the
    // others take the selected row, or none.
    if (tag == 5 || tag == 7) {
        indexes.reserve(size_t(FGridModel->rowCount()));
        for (int r = 0; r < FGridModel->rowCount(); ++r)
            indexes.push_back(FGridModel->IndexOfRow(r));
    } else if (const int row = SelectedRow(); row >= 0) {
        indexes.push_back(FGridModel->IndexOfRow(row));
    }
    for (int32_t index : indexes)
        FLogInterface->QSLQueue(queue, index);
    // Saved once after all rows are queued, even when no row was selected.
    FLogInterface->SaveLog();
}

void TLogbookPanelVST::CopyToClipboard()
{
    if (!FLogInterface)
        return;
    std::vector<int> columns;
    // Columns in the header's visual order, hidden ones left out, so the copy matches what is on
    // screen.
    for (int v = 0; v < LogColumn::Count; ++v) {
        const int c = FVST->horizontalHeader()->logicalIndex(v);
        if (!FVST->isColumnHidden(c))
            columns.push_back(c);
    }
    QString text;
    for (int r = 0; r < FGridModel->rowCount(); ++r) {
        // BuildRow reads the cache but does not fill it, so copying a big log does not keep every
        // row built; cells are tab-separated and each row ends with a newline.
        const TLogData row = FGridModel->BuildRow(r);
        for (size_t k = 0; k < columns.size(); ++k) {
            if (k > 0)
                text += QLatin1Char('\t');
            text += LogGridCellText(row, columns[k]);
        }
        text += QLatin1Char('\n');
    }
    QApplication::clipboard()->setText(text);
}
