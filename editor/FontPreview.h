#pragma once
// The preview of one font, drawn from its bytes (QRawFont): the font is never installed into the system or the
// application's font database. It shows the sample text at several pixel sizes and the digits and symbols a cluster
// shows, and names the cluster characters the font has no glyph for. Only fonts that passed the font check of the
// theme core (which tries the same characters in a child process) are handed to it.

#include <QByteArray>
#include <QRawFont>
#include <QString>
#include <QWidget>

#include <vector>

namespace clusteredit {

class FontPreview : public QWidget {
    Q_OBJECT

public:
    // The pixel sizes the sample text is shown at, and those of the cluster characters.
    static const std::vector<int> kSampleSizes;
    static const std::vector<int> kClusterSizes;

    explicit FontPreview(QWidget *parent = nullptr);

    // Shows the font in `bytes` under the heading `title`, with `details` (glyphs, outlines, size) beneath it.
    // False, and a message instead, when the bytes do not load as a font here.
    bool showFont(const QByteArray &bytes, const QString &title, const QString &details);
    // Shows `text` instead of a font ("Select a font", why a font cannot be shown).
    void showMessage(const QString &text);
    void setSampleText(const QString &text);

    bool hasFont() const { return m_font.isValid(); }
    const QString &message() const { return m_message; }
    // The cluster characters (kClusterCharacters) the shown font has no glyph for, separated by blanks; empty when
    // it has them all or no font is shown.
    QString missingClusterCharacters() const;

    QSize sizeHint() const override;
    // A shown font needs all of its drawing (the scroll area around it scrolls); a message wraps into any width.
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // Draws `text` in the font at `pixels` with its baseline at `baseline`; returns its width.
    qreal drawLine(QPainter *painter, const QString &text, int pixels, qreal x, qreal baseline) const;
    // Lays out (and with a painter, draws) everything; returns the size it takes.
    QSize layOut(QPainter *painter) const;

    QRawFont m_font;
    QString m_title;
    QString m_details;
    QString m_sample;
    QString m_message;
};

}  // namespace clusteredit
