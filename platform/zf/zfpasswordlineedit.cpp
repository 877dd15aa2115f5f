/*
 * Wraps a QLineEdit and a checkable action that switches between masked and clear text. The
 * password lives only in the inner edit, and its change signal is forwarded as passwordChanged.
 * Text is shown when the action is checked and revealing is available; toggling and changes of
 * availability both end in showAsRevealed, which applies the outcome.
 */
#include "zf/zfpasswordlineedit.h"

#include "zf/zflocalizedstring.h"

#include <QAction>
#include <QHBoxLayout>
#include <QIcon>
#include <QLineEdit>

namespace
{
constexpr char domain[] = "zorizaridu6";
}

class ZfPasswordLineEdit::Private
{
public:
    QLineEdit *edit = nullptr;
    QAction *toggle = nullptr;
    bool revealAvailable = true;

    // Changes echo mode and icon together so that they cannot disagree. Both edit and toggle must
    // exist before the first call.
    void showAsRevealed(bool revealed)
    {
        edit->setEchoMode(revealed ? QLineEdit::Normal : QLineEdit::Password);
        toggle->setIcon(QIcon::fromTheme(revealed ? QStringLiteral("hint") : QStringLiteral("visibility")));
    }
};

ZfPasswordLineEdit::ZfPasswordLineEdit(QWidget *parent)
    : QWidget(parent)
    , d(std::make_unique<Private>())
{
    auto layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    d->edit = new QLineEdit(this);
    d->edit->setObjectName(QStringLiteral("lineedit"));
    d->edit->setEchoMode(QLineEdit::Password);
    layout->addWidget(d->edit);
    // Focus given to this widget goes to the inner edit, so callers can treat it as a plain line
    // edit.
    setFocusProxy(d->edit);
    setSizePolicy(d->edit->sizePolicy());

    d->toggle = new QAction(this);
    d->toggle->setCheckable(true);
    d->toggle->setText(zfi18ndc(domain, "@action", "Show password").toString());
    d->edit->addAction(d->toggle, QLineEdit::TrailingPosition);
    d->showAsRevealed(false);
    connect(d->toggle, &QAction::toggled, this, [this](bool on) {
        // Availability is checked here too, because code holding the action can check it while it
        // is hidden.
        d->showAsRevealed(on && d->revealAvailable);
    });
    connect(d->edit, &QLineEdit::textChanged, this, &ZfPasswordLineEdit::passwordChanged);
}

// Defined here, where Private is complete, as unique_ptr needs that to delete it.
ZfPasswordLineEdit::~ZfPasswordLineEdit()
{
    // The children outlive d: nothing of theirs may reach this object any more.
    d->edit->disconnect(this);
    d->toggle->disconnect(this);
}

QString ZfPasswordLineEdit::password() const
{
    return d->edit->text();
}

void ZfPasswordLineEdit::setPassword(const QString &password)
{
    // Setting the same text again emits no passwordChanged, since QLineEdit reports only real
    // changes.
    d->edit->setText(password);
}

void ZfPasswordLineEdit::clear()
{
    d->edit->clear();
}

bool ZfPasswordLineEdit::isClearButtonEnabled() const
{
    return d->edit->isClearButtonEnabled();
}

void ZfPasswordLineEdit::setClearButtonEnabled(bool enabled)
{
    d->edit->setClearButtonEnabled(enabled);
}

bool ZfPasswordLineEdit::isRevealPasswordAvailable() const
{
    return d->revealAvailable;
}

void ZfPasswordLineEdit::setRevealPasswordAvailable(bool available)
{
    d->revealAvailable = available;
    d->toggle->setVisible(available);
    if (!available) {
        d->toggle->setChecked(false);
    }
    // Needed when revealing becomes available again: an action checked in the meantime left the
    // text masked, and this call now shows it.
    d->showAsRevealed(available && d->toggle->isChecked());
}

bool ZfPasswordLineEdit::isPasswordRevealed() const
{
    // Read from the edit itself, so an echo mode set through lineEdit() counts as well.
    return d->edit->echoMode() == QLineEdit::Normal;
}

QLineEdit *ZfPasswordLineEdit::lineEdit() const
{
    return d->edit;
}

QAction *ZfPasswordLineEdit::toggleEchoModeAction() const
{
    return d->toggle;
}
