/*
 * Stacks a Veil child over the content widget inside one body. setEntry stores progress t and
 * offset, sets the veil's opacity to 1 - t, raises it and re-places both. place moves the content
 * down by offset × (1 - t) while the veil covers the whole body. At t = 0 the content sits a full
 * offset away under an opaque veil; at t = 1 it is in place and the veil is hidden.
 */
#include "features/settings/SettingsBody.h"

#include <QPainter>

// Paints the panel behind the body over it, at the veil's opacity.
class SettingsBody::Veil : public QWidget {
public:
    Veil(Backdrop backdrop, QWidget* parent)
        : QWidget(parent)
        , m_backdrop(std::move(backdrop)) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    void setOpacity(qreal opacity) {
        m_opacity = opacity;
        // At opacity 0 the veil is hidden, so a settled body paints no veil at all.
        setVisible(opacity > 0);
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setOpacity(m_opacity);
        m_backdrop(p);
    }

private:
    Backdrop m_backdrop;
    qreal m_opacity = 0;
};

SettingsBody::SettingsBody(QWidget* content, Backdrop backdrop, QWidget* parent)
    : QWidget(parent)
    , m_content(content)
    , m_veil(new Veil(std::move(backdrop), this)) {
    m_content->setParent(this);
    m_veil->setOpacity(0);
}

void SettingsBody::setEntry(qreal t, qreal offset) {
    m_t = t;
    m_offset = offset;
    m_veil->setOpacity(1 - t);
    // The content was reparented after the veil was created, which stacks it above the veil;
    // raising puts the veil back on top so it actually covers the content.
    m_veil->raise();
    place();
}

void SettingsBody::resizeEvent(QResizeEvent*) {
    place();
}

void SettingsBody::place() {
    // Example: offset 10 at t = 0.5 puts the content's top at 5; resizeEvent calls place too, so
    // the slide survives size changes.
    m_content->setGeometry(0, qRound(m_offset * (1 - m_t)), width(), height());
    m_veil->setGeometry(rect());
}
