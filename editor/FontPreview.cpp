/*
 * Renders a font straight from its bytes and measures it with the same code. layOut() walks
 * through the lines once: the size hints call it without a painter, paintEvent() with one, so the
 * size asked for and the drawing stay in step. Whether m_font is valid selects between the font
 * sheet and the centred message. The methods that change the content call updateGeometry() as well
 * as update(), since a new text or font can change the size too.
 */
#include "FontPreview.h"

#include <QGlyphRun>
#include <QPainter>
#include <QPalette>

#include <algorithm>

#include "FontFacts.h"

namespace clusteredit {

namespace {

constexpr int kMargin = 12;
constexpr int kLabelWidth = 56;  // the "48 px" column
constexpr int kLineGap = 6;

// No length is passed, so fromUcs4() reads up to a zero: kClusterCharacters has to end in one.
QString clusterCharacters() { return QString::fromUcs4(reinterpret_cast<const uint *>(Theme::kClusterCharacters)); }

}  // namespace

const std::vector<int> FontPreview::kSampleSizes = {12, 16, 24, 32, 48, 64};
const std::vector<int> FontPreview::kClusterSizes = {24, 64};

FontPreview::FontPreview(QWidget *parent) : QWidget(parent)
{
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
}

bool FontPreview::showFont(const QByteArray &bytes, const QString &title, const QString &details)
{
    // The pixel size given here is only a start: drawing and measuring set their own on copies.
    m_font = QRawFont(bytes, kSampleSizes.front(), QFont::PreferDefaultHinting);
    if (!m_font.isValid()) {
        showMessage(tr("%1 cannot be shown: the font does not load").arg(title));
        return false;
    }
    m_title = title;
    m_details = details;
    m_message.clear();
    updateGeometry();
    update();
    return true;
}

void FontPreview::showMessage(const QString &text)
{
    // An invalid font is what makes layOut() take the message branch.
    m_font = QRawFont();
    m_message = text;
    updateGeometry();
    update();
}

void FontPreview::setSampleText(const QString &text)
{
    m_sample = text;
    updateGeometry();
    update();
}

QString FontPreview::missingClusterCharacters() const
{
    if (!m_font.isValid())
        return QString();
    QStringList missing;
    // Whole code points, not UTF-16 units: a character outside the basic plane is looked up as
    // one, not as two surrogates.
    const QVector<uint> characters = clusterCharacters().toUcs4();
    for (uint c : characters) {
        // The blank only separates groups of characters, so a font without a glyph for it is not
        // reported.
        if (c != ' ' && !m_font.supportsCharacter(c))
            missing << QString::fromUcs4(&c, 1);
    }
    return missing.join(' ');
}

QSize FontPreview::sizeHint() const { return layOut(nullptr); }

QSize FontPreview::minimumSizeHint() const { return m_font.isValid() ? layOut(nullptr) : QSize(0, 0); }

void FontPreview::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    layOut(&painter);
}

qreal FontPreview::drawLine(QPainter *painter, const QString &text, int pixels, qreal x, qreal baseline) const
{
    // A copy, because setPixelSize() would otherwise change the font shared by all the lines.
    QRawFont font = m_font;
    font.setPixelSize(pixels);
    // One glyph per character, without shaping or kerning; the positions below are plain sums of
    // the advances.
    const QVector<quint32> glyphs = font.glyphIndexesForString(text);
    const QVector<QPointF> advances = font.advancesForGlyphIndexes(glyphs);
    QVector<QPointF> positions;
    qreal width = 0;
    // Advances of 10, 8 and 12 give the positions 0, 10 and 18 and the width 30.
    for (const QPointF &advance : advances) {
        positions << QPointF(width, 0);
        width += advance.x();
    }
    if (painter && !glyphs.isEmpty()) {
        QGlyphRun run;
        run.setRawFont(font);
        run.setGlyphIndexes(glyphs);
        run.setPositions(positions);
        painter->drawGlyphRun(QPointF(x, baseline), run);
    }
    return width;
}

QSize FontPreview::layOut(QPainter *painter) const
{
    const QPalette &colours = palette();
    const QFontMetrics metrics = fontMetrics();
    if (!m_font.isValid()) {
        const QRect area = rect().adjusted(kMargin, kMargin, -kMargin, -kMargin);
        if (painter) {
            painter->setPen(colours.color(QPalette::Text));
            painter->drawText(area, Qt::AlignCenter | Qt::TextWordWrap, m_message);
        }
        // The size of the message on one line; drawn in a narrower area, it wraps.
        return QSize(metrics.horizontalAdvance(m_message) + 2 * kMargin, metrics.height() + 2 * kMargin);
    }
    // Between lines, y is the top of the next one. A line adds its ascent to reach the baseline,
    // then its descent and the gap: from 12, with ascent 15 and descent 4, the baseline is 27 and
    // the next top 37.
    qreal y = kMargin;
    qreal width = 0;
    auto uiText = [&](const QString &text, const QFont &font, QPalette::ColorRole role) {
        const QFontMetrics textMetrics(font);
        y += textMetrics.ascent();
        if (painter) {
            painter->setFont(font);
            painter->setPen(colours.color(role));
            painter->drawText(QPointF(kMargin, y), text);
        }
        width = std::max(width, qreal(textMetrics.horizontalAdvance(text)));
        y += textMetrics.descent() + kLineGap;
    };
    auto fontLine = [&](const QString &text, int pixels) {
        QRawFont sized = m_font;
        sized.setPixelSize(pixels);
        y += sized.ascent();
        if (painter) {
            painter->setFont(font());
            painter->setPen(colours.color(QPalette::PlaceholderText));
            painter->drawText(QPointF(kMargin, y), QString("%1 px").arg(pixels));
            painter->setPen(colours.color(QPalette::Text));
        }
        // The text starts at x = 68, the margin of 12 plus the label column of 56. The width
        // counts the column but not the margins, which the return value adds.
        width = std::max(width, kLabelWidth + drawLine(painter, text, pixels, kMargin + kLabelWidth, y));
        y += sized.descent() + kLineGap;
    };

    QFont heading = font();
    heading.setBold(true);
    heading.setPointSizeF(heading.pointSizeF() * 1.3);
    uiText(m_title, heading, QPalette::Text);
    uiText(m_details, font(), QPalette::PlaceholderText);
    // Said at the top, where it is seen without scrolling: a cluster font that lacks one of these is a problem.
    const QString missing = missingClusterCharacters();
    if (!missing.isEmpty())
        uiText(tr("No glyph for: %1").arg(missing), font(), QPalette::Text);
    y += kLineGap;
    for (int pixels : kSampleSizes)
        fontLine(m_sample, pixels);

    y += 2 * kLineGap;
    QFont section = font();
    section.setBold(true);
    uiText(tr("Cluster characters"), section, QPalette::Text);
    // At the large size the digits and the symbols each get a line of their own, to fit beside the table.
    const QString characters = clusterCharacters();
    // Splits at the first blank and drops it: of "ab cd", digitsEnd is 2, left(2) gives "ab" and
    // mid(3) gives "cd".
    const int digitsEnd = characters.indexOf(' ');
    for (int pixels : kClusterSizes) {
        if (pixels == kClusterSizes.front()) {
            fontLine(characters, pixels);
            continue;
        }
        fontLine(characters.left(digitsEnd), pixels);
        fontLine(characters.mid(digitsEnd + 1), pixels);
    }
    // y already contains the top margin, so only the bottom one is added; the width still lacks
    // both.
    return QSize(int(width) + 2 * kMargin, int(y) + kMargin);
}

}  // namespace clusteredit
