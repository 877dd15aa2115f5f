// A non-modal progress dialog bound to one backend job.
//
// It shows a busy ProgressBar until the job reports a total, follows the job's progress reports,
// appears after its minimum duration (two seconds unless set lower) even when the job reports
// nothing, asks the job to cancel when the user cancels, and hides and deletes itself when the job
// is done, whoever its parent is. A job that never finishes leaves it open.
#pragma once

#include <QProgressDialog>

namespace QGpgME
{
class Job;
}

namespace Tamber
{
class ProgressDialog : public QProgressDialog
{
    Q_OBJECT
public:
    ProgressDialog(QGpgME::Job *job, const QString &label, QWidget *parent = nullptr, Qt::WindowFlags flags = {});
    ~ProgressDialog() override;

public Q_SLOTS:
    // A duration shorter than the present one also shows the dialog after that many milliseconds.
    void setMinimumDuration(int ms);

private Q_SLOTS:
    void slotProgress(int current, int total);
    void slotDone();

private:
    QString m_label;
};
}
