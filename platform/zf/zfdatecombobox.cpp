/*
 * Lets the user type a date, pick it from a calendar or choose a named one, and keeps the accepted
 * date in Private. Typed text passes through commitText() and parse(), while the pop-up delivers a
 * date directly; both routes meet in choose(), which checks the range before it calls setDate()
 * and emits dateEntered(). A refusal redraws the field from the stored date. Item 0 of the combo
 * box merely carries the displayed text, and the pop-up is a separate menu filled at each opening.
 */
#include "zf/zfdatecombobox.h"

#include "zf/zflocalizedstring.h"

#include <QCalendarWidget>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QToolTip>
#include <QWidgetAction>

#include <optional>

namespace
{
constexpr char domain[] = "zorizaridu6";

// The locale's short format shows two-digit years, which read back as the 1900s; always show four.
QString fourDigitYearFormat(const QLocale &locale)
{
    QString format = locale.dateFormat(QLocale::ShortFormat);
    // Turns dd.MM.yy into dd.MM.yyyy. A format that has yyyy already gets eight letters, because
    // both pairs are replaced, and the next line cuts them back to four.
    format.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    format.replace(QLatin1String("yyyyyyyy"), QLatin1String("yyyy"));
    return format;
}

// An invalid limit is an open end, so no date lies before it.
bool isBefore(const QDate &date, const QDate &limit)
{
    return limit.isValid() && date < limit;
}

bool isAfter(const QDate &date, const QDate &limit)
{
    return limit.isValid() && date > limit;
}
}

class ZfDateComboBox::Private
{
public:
    explicit Private(ZfDateComboBox *q)
        : q(q)
    {
    }

    ZfDateComboBox *const q;
    QDate date;
    Options options = EditDate | SelectDate | DatePicker | DateKeywords;
    QDate minimumDate;
    QDate maximumDate;
    QString minimumWarning;
    QString maximumWarning;
    QMap<QDate, QString> dateMap;
    // Created at the first opening and reused; as a child of the widget it is deleted with it.
    QMenu *popup = nullptr;
    // Set while commitText() runs, so that an editingFinished arriving in the middle, for instance
    // from a slot that moves the focus, doesn't commit a second time.
    bool committing = false;

    // A null QDate compares as earlier than any valid one, so it counts as outside the range once
    // a minimum is set.
    bool isInRange(const QDate &value) const
    {
        return !isBefore(value, minimumDate) && !isAfter(value, maximumDate);
    }

    // An editable box shows its line edit and a fixed one its current item, so the text goes to
    // both.
    void updateDisplay()
    {
        const QString text = q->formatDate(date);
        if (q->count() == 0) {
            q->addItem(text);
        } else {
            q->setItemText(0, text);
        }
        if (q->lineEdit()) {
            q->lineEdit()->setText(text);
        }
    }

    void connectLineEdit()
    {
        if (QLineEdit *edit = q->lineEdit()) {
            QObject::connect(edit, &QLineEdit::editingFinished, q, [this] {
                commitText();
            });
        }
    }

    // A typed date, a typed name of the date map, or the null date for an empty text; nullopt for
    // a text that is none of them.
    std::optional<QDate> parse(const QString &input) const
    {
        const QString text = input.trimmed();
        if (text.isEmpty()) {
            // A filled optional with the null date is a choice that clears the field; nullopt is a
            // refusal.
            return QDate();
        }
        // Names come before formats, so a name that could also be read as a date means its mapped
        // date. If two dates share a name, the earlier one wins, as QMap iterates in key order.
        if (options & DateKeywords) {
            for (auto it = dateMap.cbegin(); it != dateMap.cend(); ++it) {
                if (it.value().compare(text, Qt::CaseInsensitive) == 0) {
                    return it.key();
                }
            }
        }
        const QLocale locale = q->locale();
        const QStringList formats{fourDigitYearFormat(locale), QStringLiteral("yyyy-MM-dd"),
                                  locale.dateFormat(QLocale::LongFormat)};
        for (const QString &format : formats) {
            const QDate parsed = locale.toDate(text, format);
            if (parsed.isValid()) {
                return parsed;
            }
        }
        // Two typed digits of a year read as the 1900s; whoever types them means this century.
        const QDate shortYear = locale.toDate(text, locale.dateFormat(QLocale::ShortFormat));
        if (shortYear.isValid()) {
            // A typed 24 is read as 1924 and becomes 2000 + 24 = 2024.
            const QDate inThisCentury(2000 + shortYear.year() % 100, shortYear.month(), shortYear.day());
            return inThisCentury.isValid() ? inThisCentury : shortYear;
        }
        return std::nullopt;
    }

    void commitText()
    {
        if (committing || !q->lineEdit()) {
            return;
        }
        const QString text = q->lineEdit()->text();
        // The field says what it showed already: nothing was entered (editingFinished also comes
        // when the field merely loses the focus).
        if (text == q->formatDate(date)) {
            return;
        }
        committing = true;
        const std::optional<QDate> parsed = parse(text);
        if (!parsed) {
            refuse(zfi18nd(domain, "The text is not a date.").toString());
        } else {
            choose(*parsed);
        }
        committing = false;
    }

    // The user's choice: taken when it lies in the range, refused otherwise.
    void choose(const QDate &value)
    {
        // The isValid() tests let the null date through, so the field can be emptied whatever the
        // range.
        if (value.isValid() && isBefore(value, minimumDate)) {
            refuse(minimumWarning.isEmpty() ? zfi18nd(domain, "The date is too early.").toString() : minimumWarning);
            return;
        }
        if (value.isValid() && isAfter(value, maximumDate)) {
            refuse(maximumWarning.isEmpty() ? zfi18nd(domain, "The date is too late.").toString() : maximumWarning);
            return;
        }
        q->setDate(value);
        // Needed although setDate() redraws too: that returns early for an unchanged date, and the
        // same date typed in another form would stay in the field as typed. dateEntered() follows
        // in that case as well, without dateChanged().
        updateDisplay();
        Q_EMIT q->dateEntered(value);
    }

    // The stored date is untouched, so redrawing discards the refused text, with or without a tool
    // tip.
    void refuse(const QString &warning)
    {
        updateDisplay();
        if (options & WarnOnInvalid) {
            QToolTip::showText(q->mapToGlobal(q->rect().bottomLeft()), warning, q);
        }
    }

    void buildPopup()
    {
        if (!popup) {
            popup = new QMenu(q);
        }
        // Deletes the menu's own actions, and with the QWidgetAction its calendar, so repeated
        // openings don't pile them up. Refilling also picks up a changed range, map or locale.
        popup->clear();
        if (options & DatePicker) {
            addCalendar();
        }
        if ((options & DateKeywords) && !dateMap.isEmpty()) {
            if (options & DatePicker) {
                popup->addSeparator();
            }
            addDateMapActions();
        }
    }

    void addCalendar()
    {
        auto *calendar = new QCalendarWidget(popup);
        calendar->setLocale(q->locale());
        // QCalendarWidget ignores a range with an invalid end, so an open end gets a far-off date
        // instead.
        calendar->setDateRange(minimumDate.isValid() ? minimumDate : QDate(100, 1, 1),
                               maximumDate.isValid() ? maximumDate : QDate(9999, 12, 31));
        if (date.isValid()) {
            calendar->setSelectedDate(date);
        }
        QObject::connect(calendar, &QCalendarWidget::clicked, q, [this](const QDate &value) {
            // A click in the embedded calendar doesn't close the menu by itself.
            popup->hide();
            choose(value);
        });
        auto *action = new QWidgetAction(popup);
        action->setDefaultWidget(calendar);
        popup->addAction(action);
    }

    void addDateMapActions()
    {
        for (auto it = dateMap.cbegin(); it != dateMap.cend(); ++it) {
            // Copied for the lambda, since the map may have been replaced by the time the action
            // is triggered.
            const QDate value = it.key();
            QAction *action = popup->addAction(it.value());
            action->setEnabled(isInRange(value));
            QObject::connect(action, &QAction::triggered, q, [this, value] {
                choose(value);
            });
        }
    }
};

ZfDateComboBox::ZfDateComboBox(QWidget *parent)
    : QComboBox(parent)
    , d(std::make_unique<Private>(this))
{
    // Keeps QComboBox from adding typed text as a further item when Enter is pressed.
    setInsertPolicy(QComboBox::NoInsert);
    // Goes through the setter to make the box editable, connect the line edit and create item 0.
    setOptions(d->options);
}

ZfDateComboBox::~ZfDateComboBox()
{
    // The line edit outlives d (the base class deletes it) and reports a last editingFinished when
    // it loses the focus on the way out.
    if (QLineEdit *edit = lineEdit()) {
        edit->disconnect(this);
    }
}

QDate ZfDateComboBox::date() const
{
    return d->date;
}

bool ZfDateComboBox::isValid() const
{
    return d->date.isValid() && d->isInRange(d->date);
}

bool ZfDateComboBox::isNull() const
{
    return d->date.isNull();
}

ZfDateComboBox::Options ZfDateComboBox::options() const
{
    return d->options;
}

void ZfDateComboBox::setOptions(Options options)
{
    d->options = options;
    const bool editable = options.testFlag(EditDate);
    if (editable != isEditable() || (editable && !lineEdit())) {
        setEditable(editable);
        // Turning editing on creates a new QLineEdit, so the connection has to be made again. With
        // editing off there is no line edit and the call does nothing.
        d->connectLineEdit();
    }
    // Also replaces typed text that hasn't been committed yet.
    d->updateDisplay();
}

QDate ZfDateComboBox::minimumDate() const
{
    return d->minimumDate;
}

QDate ZfDateComboBox::maximumDate() const
{
    return d->maximumDate;
}

QString ZfDateComboBox::minimumDateWarning() const
{
    return d->minimumWarning;
}

QString ZfDateComboBox::maximumDateWarning() const
{
    return d->maximumWarning;
}

// The stored date isn't checked against the new range; isValid() reports it when it falls outside.
// A refused range leaves the warnings unchanged too.
void ZfDateComboBox::setDateRange(const QDate &minimumDate, const QDate &maximumDate, const QString &minimumWarning,
                                  const QString &maximumWarning)
{
    if (minimumDate.isValid() && maximumDate.isValid() && minimumDate > maximumDate) {
        return;
    }
    d->minimumDate = minimumDate;
    d->maximumDate = maximumDate;
    d->minimumWarning = minimumWarning;
    d->maximumWarning = maximumWarning;
}

// A minimum after the current maximum is refused. To move a range from 2020-2021 to 2024-2025, use
// setDateRange() or set the maximum first.
void ZfDateComboBox::setMinimumDate(const QDate &minimumDate, const QString &warning)
{
    setDateRange(minimumDate, d->maximumDate, warning, d->maximumWarning);
}

void ZfDateComboBox::setMaximumDate(const QDate &maximumDate, const QString &warning)
{
    setDateRange(d->minimumDate, maximumDate, d->minimumWarning, warning);
}

// The default arguments clear both warnings as well.
void ZfDateComboBox::resetDateRange()
{
    setDateRange(QDate(), QDate());
}

QMap<QDate, QString> ZfDateComboBox::dateMap() const
{
    return d->dateMap;
}

void ZfDateComboBox::setDateMap(const QMap<QDate, QString> &dateMap)
{
    d->dateMap = dateMap;
}

QString ZfDateComboBox::formatDate(const QDate &date) const
{
    if (!date.isValid()) {
        return QString();
    }
    const QLocale locale = this->locale();
    return locale.toString(date, fourDigitYearFormat(locale));
}

void ZfDateComboBox::showPopup()
{
    if (!(d->options & SelectDate)) {
        return;
    }
    d->buildPopup();
    // The menu is empty when there is neither a calendar nor a named date to offer.
    if (!d->popup->isEmpty()) {
        d->popup->popup(mapToGlobal(rect().bottomLeft()));
    }
}

void ZfDateComboBox::setDate(const QDate &date)
{
    // Stops the loop that would arise when a slot of dateChanged() sets the same date again.
    if (date == d->date) {
        return;
    }
    // Stored and shown before the signal, so slots that ask the widget see the new date.
    d->date = date;
    d->updateDisplay();
    Q_EMIT dateChanged(date);
}
