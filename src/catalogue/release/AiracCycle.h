#pragma once

#include <QDate>
#include <QString>

#include <optional>

namespace skyrell::release {

// One AIRAC cycle: the 28 days from its effective date to the next cycle's.
// Cycles are named YYNN, NN counting from 01 the cycles that take effect in
// year YYYY (a year has thirteen, now and then fourteen).
class AiracCycle {
public:
    static constexpr int Days = 28;

    // The cycle in force on `date` (from 0000 UTC of its effective date).
    static AiracCycle inForceOn(QDate date);
    // Cycle `number` (1-based) of `year`; nothing when the year has no such cycle.
    static std::optional<AiracCycle> numbered(int year, int number);
    // The cycle that takes effect in the month; of two, the one in force on
    // `within` when that date lies in the month, else the first.
    static std::optional<AiracCycle> takingEffectIn(int year, int month, QDate within = {});

    // The cycle a release's Date text names. "AIRAC MM/YYYY" (in brackets or
    // not) names the cycle taking effect in that month, "AIRAC YYNN" the cycle
    // itself; otherwise a date in the text ("19 FEB 2026", "19-Feb-2026",
    // "2026-02-19", "19.02.2026") gives the cycle in force on it. "AIRAC AMDT
    // 02/2026" is an amendment's number, not a cycle, and names nothing. A text
    // naming two different cycles, or with two different dates or none, names
    // no cycle: nothing is guessed.
    static std::optional<AiracCycle> fromReleaseDate(const QString &text);

    QDate effective() const;
    // The next cycle's effective date, when this one stops being in force.
    QDate superseded() const;
    int year() const { return effective().year(); }
    int number() const;
    // "2405".
    QString name() const;
    AiracCycle next() const { return AiracCycle(m_index + 1); }
    // Whether the next cycle has taken effect by `today`.
    bool isSupersededOn(QDate today) const { return today >= superseded(); }

    // "AIRAC 2405: effective 16 MAY 2024, superseded by 2406 on 13 JUN 2024".
    QString summary() const;

    // "16 MAY 2024", as AIRAC dates are written.
    static QString formatDate(QDate date);

    bool operator==(const AiracCycle &) const = default;

private:
    explicit AiracCycle(qint64 index) : m_index(index) {}

    // Cycles counted from the one that took effect on 25 JAN 2024 (2401).
    qint64 m_index;
};

} // namespace skyrell::release
