/*
 * Ties a progress dialog to the signals of one job. The constructor installs a busy bar, connects
 * the job's progress, end and cancellation, and schedules the first appearance. After that the
 * job's signals drive it, up to slotDone(), which deletes it.
 */
#include "widgets/progressdialog.h"

#include "environment/librarylog.h"
#include "widgets/progressbar.h"

#include <qgpgme/job.h>

#include <QTimer>

namespace
{
constexpr int defaultMinimumDuration = 2000;
}

namespace Tamber
{
ProgressDialog::ProgressDialog(QGpgME::Job *job, const QString &label, QWidget *parent, Qt::WindowFlags flags)
    : QProgressDialog(parent, flags)
    , m_label(label)
{
    setBar(new ProgressBar(this));
    setMinimumDuration(defaultMinimumDuration);
    // With these two on, a value reaching the maximum would reset and hide the dialog while the
    // job may still be running.
    setAutoReset(false);
    setAutoClose(false);
    setLabelText(label);
    setModal(false);
    // A range of 0..0 keeps the bar busy until the job reports a total.
    setRange(0, 0);

    // A failed connect gives a connection that tests false. The fallback finds signal and slot by
    // name and parameter types at run time, so slotProgress(int, int) and slotDone() must stay
    // slots with these signatures.
    if (!connect(job, &QGpgME::Job::jobProgress, this, &ProgressDialog::slotProgress)) {
        qCWarning(TAMBER_UI_LOG) << "new-style connect failed; connecting to QGpgME::Job::jobProgress the old way";
        connect(job, SIGNAL(jobProgress(int, int)), this, SLOT(slotProgress(int, int)));
    }
    if (!connect(job, &QGpgME::Job::done, this, &ProgressDialog::slotDone)) {
        qCWarning(TAMBER_UI_LOG) << "new-style connect failed; connecting to QGpgME::Job::done the old way";
        connect(job, SIGNAL(done()), this, SLOT(slotDone()));
    }
    // QProgressDialog also emits canceled() when its window is closed, so that cancels the job
    // too.
    connect(this, &QProgressDialog::canceled, job, &QGpgME::Job::slotCancel);

    QTimer::singleShot(minimumDuration(), this, &ProgressDialog::forceShow);
}

ProgressDialog::~ProgressDialog() = default;

void ProgressDialog::setMinimumDuration(int ms)
{
    // Compared before the base call overwrites the present duration. Timers already running are
    // not stopped; forceShow() does nothing once the dialog has been shown.
    if (0 < ms && ms < minimumDuration()) {
        QTimer::singleShot(ms, this, &ProgressDialog::forceShow);
    }
    QProgressDialog::setMinimumDuration(ms);
}

void ProgressDialog::slotProgress(int current, int total)
{
    qCDebug(TAMBER_UI_LOG) << "Tamber::ProgressDialog::slotProgress(" << current << "," << total << ")";
    setRange(current, total);
}

void ProgressDialog::slotDone()
{
    qCDebug(TAMBER_UI_LOG) << "Tamber::ProgressDialog::slotDone()";
    hide();
    // Deletion waits for the event loop, since this slot runs inside a signal. Pending forceShow()
    // timers end with the object.
    deleteLater();
}
}
