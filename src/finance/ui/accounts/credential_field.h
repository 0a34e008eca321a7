#pragma once

#include <QString>
#include <QWidget>

#include <functional>

class QLabel;

namespace quorvine::foundation {
class AppButton;
}

namespace quorvine::finance {

//! The row of one bill-sync credential file: whether a file is there (never
//! its name or content), and the upload, remove and undo actions.
class CredentialField final : public QWidget
{
    Q_OBJECT

public:
    struct State
    {
        //! The service holds the file.
        bool held = false;
        //! A new file is picked and not saved yet.
        bool pending = false;
        //! The held file is marked for removal.
        bool marked = false;
        bool mayEdit = false;
        bool canUpload = false;
        bool canRemove = false;
        bool canUndo = false;
    };
    //! Fixed for the row's life: a handler is never replaced while it runs.
    struct Actions
    {
        std::function<void()> upload{};
        std::function<void()> remove{};
        std::function<void()> undo{};
    };

    CredentialField(const QString &key, const QString &label, Actions actions, QWidget *parent = nullptr);

    void setState(State state);
    const QString &key() const { return _key; }

    static QString fileKey(const QString &key) { return QStringLiteral("credential-file-") + key; }
    static QString removeKey(const QString &key) { return QStringLiteral("credential-remove-") + key; }
    static QString uploadKey(const QString &key) { return QStringLiteral("credential-upload-") + key; }
    static QString undoKey(const QString &key) { return QStringLiteral("credential-undo-") + key; }

private:
    QString _key;
    QString _label;
    QWidget *_file;
    foundation::AppButton *_remove;
    foundation::AppButton *_upload;
    QLabel *_presence;
    QLabel *_waiting;
    foundation::AppButton *_undo;
};

} // namespace quorvine::finance
