// A combo box for entering a date: typed in the locale's short format (always with four-digit
// years), picked from a calendar, or chosen from a list of named dates ("One year from now").
//
// The range limits what the user can enter; a date outside it, or a text that is no date, is refused
// with the warning text given for that end (shown as a tool tip when WarnOnInvalid is set), and the
// field goes back to the last accepted date. setDate() takes any date, so that a caller can show
// what it has; isValid() tells whether that date lies in the range. An empty text is the null date.
#pragma once

#include <QComboBox>
#include <QDate>
#include <QMap>
#include <QString>

#include <memory>

class ZfDateComboBox : public QComboBox
{
    Q_OBJECT
    Q_PROPERTY(QDate date READ date WRITE setDate NOTIFY dateChanged USER true)
    Q_PROPERTY(QDate minimumDate READ minimumDate WRITE setMinimumDate)
    Q_PROPERTY(QDate maximumDate READ maximumDate WRITE setMaximumDate)
    Q_PROPERTY(Options options READ options WRITE setOptions)
public:
    enum Option {
        EditDate = 0x01,      // the date can be typed
        SelectDate = 0x02,    // the date can be chosen from the pop-up
        DatePicker = 0x04,    // the pop-up holds a calendar
        DateKeywords = 0x08,  // the pop-up lists the named dates of the date map, and their names can be typed
        WarnOnInvalid = 0x10, // a refused entry is explained to the user
    };
    Q_DECLARE_FLAGS(Options, Option)
    Q_FLAG(Options)

    explicit ZfDateComboBox(QWidget *parent = nullptr);
    ~ZfDateComboBox() override;

    QDate date() const;
    // Whether the date is valid and inside the range.
    bool isValid() const;
    bool isNull() const;

    Options options() const;
    void setOptions(Options options);

    QDate minimumDate() const;
    QDate maximumDate() const;
    QString minimumDateWarning() const;
    QString maximumDateWarning() const;
    // An invalid date leaves that end open. A range whose minimum lies after its maximum is refused
    // and the old one kept.
    void setDateRange(const QDate &minimumDate, const QDate &maximumDate, const QString &minimumWarning = QString(),
                      const QString &maximumWarning = QString());
    void setMinimumDate(const QDate &minimumDate, const QString &warning = QString());
    void setMaximumDate(const QDate &maximumDate, const QString &warning = QString());
    void resetDateRange();

    // Named dates for the pop-up, in date order; a date outside the range is shown but disabled.
    QMap<QDate, QString> dateMap() const;
    void setDateMap(const QMap<QDate, QString> &dateMap);

    // The text that the field shows for date.
    QString formatDate(const QDate &date) const;

    void showPopup() override;

public Q_SLOTS:
    void setDate(const QDate &date);

Q_SIGNALS:
    // Whenever the date changes, by the program or by the user.
    void dateChanged(const QDate &date);
    // When the user has entered or chosen a date that was accepted.
    void dateEntered(const QDate &date);

private:
    class Private;
    std::unique_ptr<Private> d;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(ZfDateComboBox::Options)
