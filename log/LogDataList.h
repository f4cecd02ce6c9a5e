#pragma once
// TLogDataList: the rows of the log view.  A rebuild over a big log must not copy the fields of
// every QSO, so a row is the handle of its QSO and its line as it stood at the rebuild; the grid
// row (TLogData) is built from that line when it is asked for.  The rows are a snapshot: a line
// changed or removed later does not change them.
//
// The lines sit in a store that only grows and that copies of the list share; a row names its
// line's place there.  So a copy (the grid keeps one) costs nothing per row, and a row put in
// or taken out later moves numbers, never touching the other rows' texts, which lie all over
// memory in a big log.  A list and its copies are used on one thread.

#include "log/LogbookPanelTypes.h"

#include <QList>
#include <QString>
#include <cstdint>
#include <deque>
#include <iterator>
#include <memory>

class TLogDataList {
public:
    qsizetype size() const { return FIndexes.size(); }
    bool isEmpty() const { return FIndexes.isEmpty(); }
    void clear();
    void reserve(qsizetype n);
    void Append(int32_t index, const QString& line);
    void RemoveLast();
    // Puts one row in its place among rows in the order of the log view: descending line
    // order, the newest QSO first.  With maxRows above 0 the list keeps its first maxRows rows
    // (a row that would come after them stays out).  False when the rows did not change.
    bool InsertInViewOrder(int32_t index, const QString& line, qsizetype maxRows);

    // The row's handle (its TLogData::Index) and its line.
    int32_t IndexAt(qsizetype row) const { return FIndexes.at(row); }
    const QString& LineAt(qsizetype row) const { return (*FStore)[size_t(FSlots.at(row))]; }
    // Whether a row of another list is the same QSO with the same line.
    bool SameRow(qsizetype row, const TLogDataList& other, qsizetype otherRow) const;
    // The grid row, built from the line.
    TLogData At(qsizetype row) const;
    TLogData operator[](qsizetype row) const { return At(row); }

    // Walks the rows, building each as it is reached.
    class const_iterator {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = TLogData;
        using difference_type = qsizetype;
        using pointer = void;
        using reference = TLogData;

        const_iterator() = default;
        const_iterator(const TLogDataList* list, qsizetype row)
            : FList(list)
            , FRow(row)
        {
        }
        TLogData operator*() const { return FList->At(FRow); }
        const_iterator& operator++()
        {
            ++FRow;
            return *this;
        }
        const_iterator operator++(int)
        {
            const_iterator before = *this;
            ++FRow;
            return before;
        }
        bool operator==(const const_iterator& other) const { return FRow == other.FRow; }

    private:
        const TLogDataList* FList = nullptr;
        qsizetype FRow = 0;
    };
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

private:
    using TStore = std::deque<QString>;
    // A place in the store for a line.
    int32_t Keep(const QString& line);

    QList<int32_t> FIndexes;
    QList<int32_t> FSlots;
    std::shared_ptr<TStore> FStore = std::make_shared<TStore>();
};
