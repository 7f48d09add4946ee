#include "features/main/AuthField.h"

#include "overlay/IconButton.h"
#include "overlay/PaintedText.h"
#include "theme/AppTheme.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>

namespace {

constexpr int kFieldHeight = 42;
constexpr int kMaxLength = 1 << 20;

// The rounded box the edit and its eye button sit in; its border lights up with the focus.
class FieldBox : public QWidget {
public:
    explicit FieldBox(QWidget* parent)
        : QWidget(parent) {
        setFixedHeight(kFieldHeight);
    }
    void setFocused(bool focused) {
        m_focused = focused;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const Palette& pal = AppTheme::dark().palette;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(m_focused ? Palette::withOpacity(pal.accent, 0.7) : pal.hairline, 1));
        p.setBrush(pal.field);
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    }

private:
    bool m_focused = false;
};

class FocusWatcher : public QObject {
public:
    FocusWatcher(FieldBox* box, QObject* parent)
        : QObject(parent)
        , m_box(box) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::FocusIn)
            m_box->setFocused(true);
        else if (event->type() == QEvent::FocusOut)
            m_box->setFocused(false);
        return QObject::eventFilter(watched, event);
    }

private:
    FieldBox* m_box;
};

} // namespace

AuthField::AuthField(QString label, bool secret, QWidget* parent)
    : QWidget(parent)
    , m_label(std::move(label)) {
    const AppTheme& theme = AppTheme::dark();
    const Palette& pal = theme.palette;
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(5);
    layout->addWidget(new PaintedText(
        m_label, theme.ui(12, {.color = pal.secondaryText, .weight = QFont::Medium}), 1, this));

    auto* box = new FieldBox(this);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(14, 0, 8, 0);
    row->setSpacing(6);
    m_edit = new QLineEdit(box);
    m_edit->setObjectName(m_label);
    m_edit->setFrame(false);
    // Far above anything typed: the default limit would cut a pasted text short, unsaid.
    m_edit->setMaxLength(kMaxLength);
    m_edit->setFont(theme.ui(14).font());
    m_edit->setStyleSheet(
        QStringLiteral("QLineEdit { background: transparent; color: %1; "
                       "selection-background-color: %2; lineedit-password-character: 8226; }")
            .arg(pal.primaryText.name(QColor::HexArgb),
                 Palette::withOpacity(pal.accent, 0.45).name(QColor::HexArgb)));
    m_edit->installEventFilter(new FocusWatcher(box, this));
    row->addWidget(m_edit, 1);
    if (secret) {
        m_edit->setEchoMode(QLineEdit::Password);
        m_eye = new IconButton(
            OverlayIcon::eye, 28, QStringLiteral("Show password"),
            [this] { setRevealed(!m_revealed); }, false, box);
        // Out of the Tab chain, so that Tab goes from field to field.
        m_eye->setFocusPolicy(Qt::NoFocus);
        row->addWidget(m_eye);
        setRevealed(false);
    }
    layout->addWidget(box);
}

QString AuthField::text() const {
    return m_edit->text();
}

void AuthField::setRevealed(bool revealed) {
    if (!m_eye)
        return;
    m_revealed = revealed;
    m_edit->setEchoMode(revealed ? QLineEdit::Normal : QLineEdit::Password);
    // The icon shows the field's state: an open eye while the text is visible.
    m_eye->setIcon(revealed ? OverlayIcon::eye : OverlayIcon::eyeOff);
    m_eye->setToolTip(revealed ? QStringLiteral("Hide password") : QStringLiteral("Show password"));
}
