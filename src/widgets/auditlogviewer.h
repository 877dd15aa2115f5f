// Shows the audit log of a GnuPG operation (an HTML text that explains what the backend did), and
// lets the user copy it or save it as an HTML file. The dialog's size is kept in the application's
// configuration, group "AuditLogViewer", key "Size".
#pragma once

#include <QDialog>
#include <QString>

class QTextEdit;

namespace Tamber
{
class AuditLogEntry;

class AuditLogViewer : public QDialog
{
    Q_OBJECT
public:
    explicit AuditLogViewer(const QString &log, QWidget *parent = nullptr);
    // Stores the size, so that the last viewer closed decides the next one's.
    ~AuditLogViewer() override;

    // Another log replaces the shown one; the same log leaves the view (and its scroll position) alone.
    void setAuditLog(const QString &log);

    // Opens a non-modal viewer that deletes itself when closed, titled with the title or "GnuPG
    // Audit Log Viewer". When the backend has no audit logs, fetching the log failed or there is
    // none, an information box says so instead. Returns at once after a viewer is shown.
    static void showAuditLog(QWidget *parent, const AuditLogEntry &auditLog, const QString &title = QString());

    void readConfig();
    void writeConfig();

private Q_SLOTS:
    void slotSaveAs();
    void slotCopyClip();

private:
    QString m_log;
    QTextEdit *m_textEdit = nullptr;
};
}
