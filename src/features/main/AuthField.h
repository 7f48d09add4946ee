#pragma once

#include <QString>
#include <QWidget>

class IconButton;
class QLineEdit;

// A labelled text field of the sign-in form. A secret field hides its text behind dots and
// carries an eye button that shows or hides it.
class AuthField : public QWidget {
    Q_OBJECT
public:
    AuthField(QString label, bool secret, QWidget* parent = nullptr);

    QLineEdit* edit() const { return m_edit; }
    QString text() const;
    QString label() const { return m_label; }
    // For a secret field: whether its text shows in the clear.
    bool revealed() const { return m_revealed; }
    void setRevealed(bool revealed);
    IconButton* eyeButton() const { return m_eye; }

private:
    QString m_label;
    QLineEdit* m_edit;
    IconButton* m_eye = nullptr;
    bool m_revealed = false;
};
