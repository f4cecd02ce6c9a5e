/*
 * Stores the rows of the log view as two parallel lists, one of QSO handles and one of slots in a
 * growing store of line texts that copies of the list share. Append and InsertInViewOrder add the
 * line to the store and record its slot. RemoveLast drops only a row's handle and slot, so the
 * text stays in the store. At builds a fresh TLogData from the stored line each time it is called.
 * clear empties the store only when no copy still shares it.
 */
#include "log/LogDataList.h"

#include "log/LogLines.h"
#include "log/LogRecord.h"

void TLogDataList::clear()
{
    FIndexes.clear();
    FSlots.clear();
    // Copies may still show the lines kept so far.
    if (FStore.use_count() == 1)
        FStore->clear();
    else
        FStore = std::make_shared<TStore>();
}

void TLogDataList::reserve(qsizetype n)
{
    FIndexes.reserve(n);
    FSlots.reserve(n);
}

// Adds the text even when an equal line is already stored. The slot is the new last position, and
// because the store only grows, slots that earlier rows hold keep naming the same text.
int32_t TLogDataList::Keep(const QString& line)
{
    FStore->push_back(line);
    return int32_t(FStore->size() - 1);
}

void TLogDataList::Append(int32_t index, const QString& line)
{
    FIndexes.append(index);
    FSlots.append(Keep(line));
}

void TLogDataList::RemoveLast()
{
    FIndexes.removeLast();
    FSlots.removeLast();
}

// Binary search over rows in descending order: a row whose line sorts after the new one stays
// ahead of it. With rows C, B, A and new line B, C is passed over and the search stops at the old
// B, so at is 1 and the new row goes before it.
bool TLogDataList::InsertInViewOrder(int32_t index, const QString& line, qsizetype maxRows)
{
    // The first row that comes before the new one in list order.
    qsizetype at = 0;
    qsizetype count = size();
    while (count > 0) {
        const qsizetype half = count / 2;
        if (vx::loglines::CompareLines(line, LineAt(at + half)) < 0) {
            at += half + 1;
            count -= half + 1;
        } else {
            count = half;
        }
    }
    // This check comes before Keep, so a row that falls beyond maxRows does not grow the store.
    if (maxRows > 0 && at >= maxRows)
        return false;
    FIndexes.insert(at, index);
    FSlots.insert(at, Keep(line));
    // Since at is below maxRows here, the trimming removes only older rows, never the one just
    // inserted.
    while (maxRows > 0 && size() > maxRows)
        RemoveLast();
    return true;
}

bool TLogDataList::SameRow(qsizetype row, const TLogDataList& other, qsizetype otherRow) const
{
    if (IndexAt(row) != other.IndexAt(otherRow))
        return false;
    // Equal store and slot mean the very same stored text, so no comparison of the text is needed.
    if (FStore == other.FStore && FSlots.at(row) == other.FSlots.at(otherRow))
        return true;
    // Lines the logbook did not touch share their text, which settles most comparisons
    // without reading it.
    const QString& x = LineAt(row);
    const QString& y = other.LineAt(otherRow);
    return (x.constData() == y.constData() && x.size() == y.size()) || x == y;
}

TLogData TLogDataList::At(qsizetype row) const
{
    TLogRecord r;
    return r.GetLogDataRecord(FIndexes.at(row), LineAt(row));
}
