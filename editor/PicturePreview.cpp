#include "PicturePreview.h"

#include <QCheckBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QThreadPool>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <utility>

#include "DisplayText.h"
#include "DroppedFile.h"
#include "PictureCanvas.h"
#include "PictureDifference.h"

namespace clusteredit {

namespace {

// The zoom steps: the usual fractions and multiples, so that every step shows whole pixels in a regular pattern.
constexpr std::array<double, 17> kZoomSteps = {1.0 / 8, 1.0 / 6, 1.0 / 4, 1.0 / 3, 1.0 / 2, 2.0 / 3, 1.0,  1.5, 2.0,
                                               3.0,     4.0,     6.0,     8.0,     12.0,    16.0,    24.0, 32.0};
// Fit never goes below this, so that a picture always keeps a visible size.
constexpr double kSmallestFit = 1.0 / 100;
// Two factors this close count as the same step.
constexpr double kSameStep = 1.0001;

// The picture as the display takes it; a null image when it has no pixels.
QImage displayImage(const EIF::EifImageBase &picture)
{
    const int width = int(picture.getWidth());
    const int height = int(picture.getHeight());
    const std::vector<uint8_t> &rgba = picture.getRgbaData();
    if (width <= 0 || height <= 0 || rgba.size() != size_t(width) * size_t(height) * 4)
        return QImage();
    const QImage image(rgba.data(), width, height, width * 4, QImage::Format_RGBA8888);
    return image.convertToFormat(QImage::Format_ARGB32);  // a copy: `picture` may go
}

// The record's archive decoded through the cache; null when it has none or it does not decode (the open reported
// a broken picture already).
QImage decodedArchive(Theme::PictureCache &cache, int index, ByteView archive)
{
    if (archive.empty())
        return QImage();
    try {
        return displayImage(*cache.picture(index, archive));
    } catch (const std::exception &) {
        return QImage();
    }
}

// The other theme's picture `index` and its type; a null image when it has none or it does not decode (the
// comparison decoded it already).
QImage otherImage(const ThemeComparison &comparison, int index, int &type)
{
    try {
        const auto picture = comparison.otherPicture(index);
        if (!picture)
            return QImage();
        type = picture->getType();
        return displayImage(*picture);
    } catch (const std::exception &) {
        return QImage();
    }
}

QToolButton *barButton(QWidget *parent, const char *name, const QString &text, const QString &tip)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(text);
    button->setToolTip(tip);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::TabFocus);  // reached by Tab; a click leaves the focus with the picture
    return button;
}

QCheckBox *barCheckBox(QWidget *parent, const char *name, const QString &text)
{
    auto *box = new QCheckBox(text, parent);
    box->setObjectName(name);
    box->setFocusPolicy(Qt::TabFocus);
    return box;
}

}  // namespace

PicturePreview::PicturePreview(QWidget *parent)
    : QWidget(parent), m_area(new QScrollArea(this)), m_canvas(new PictureCanvas)
{
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    policy.setHorizontalStretch(6);
    setSizePolicy(policy);

    m_area->setObjectName("scrollArea_preview");
    m_area->setAlignment(Qt::AlignCenter);
    m_area->setWidget(m_canvas);
    m_area->setFocusPolicy(Qt::StrongFocus);
    m_canvas->setObjectName("widget_previewCanvas");
    buildBar();

    m_decodeThread.setMaxThreadCount(1);
    m_runner = [this](std::function<void()> job) { m_decodeThread.start(std::move(job)); };
    // Drops, Ctrl+wheel and size changes land on the viewport; the filter handles them here.
    m_area->viewport()->setAcceptDrops(true);
    m_area->viewport()->installEventFilter(this);
    updateInfo();
}

PicturePreview::~PicturePreview() { waitForDecode(); }

void PicturePreview::buildBar()
{
    auto *bar = new QWidget(this);
    bar->setObjectName("widget_previewBar");
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(2, 0, 2, 0);
    row->setSpacing(2);
    m_fit = barButton(bar, "button_zoomFit", tr("Fit"), tr("Fit the picture into the view"));
    m_fit->setCheckable(true);
    m_fit->setChecked(true);
    // Not "100%", which would read like the zoom now.
    QToolButton *actual =
        barButton(bar, "button_zoom100", tr("1:1"), tr("Actual size: one screen pixel per picture pixel"));
    QToolButton *out = barButton(bar, "button_zoomOut", QString::fromUtf8("\u2212"), tr("Zoom out (Ctrl+-)"));
    QToolButton *in = barButton(bar, "button_zoomIn", "+", tr("Zoom in (Ctrl++)"));
    connect(m_fit, &QToolButton::clicked, this, &PicturePreview::zoomToFit);
    connect(actual, &QToolButton::clicked, this, &PicturePreview::zoomToActualSize);
    connect(out, &QToolButton::clicked, this, &PicturePreview::zoomOut);
    connect(in, &QToolButton::clicked, this, &PicturePreview::zoomIn);

    m_checkerboard = barCheckBox(this, "checkBox_checkerboard", tr("Checkerboard"));
    m_checkerboard->setToolTip(tr("Show transparent pixels over a checkerboard"));
    m_checkerboard->setChecked(true);
    connect(m_checkerboard, &QCheckBox::toggled, m_canvas, &PictureCanvas::setCheckerboard);
    m_showOriginal = barCheckBox(this, "checkBox_showOriginal", tr("Show original"));
    m_showOriginal->setToolTip(tr("Show the replaced picture as the file holds it"));
    m_showOriginal->setEnabled(false);
    connect(m_showOriginal, &QCheckBox::toggled, this, [this] { showDecoded(); });
    m_showOther = barCheckBox(this, "checkBox_showOther", tr("Other"));
    m_showOther->setToolTip(tr("Show the compared theme's picture"));
    m_difference = barCheckBox(this, "checkBox_difference", tr("Difference"));
    m_difference->setToolTip(tr("Show the pixels that differ from the compared theme's picture"));
    // One of the two views at a time.
    connect(m_showOther, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            m_difference->setChecked(false);
        showDecoded();
    });
    connect(m_difference, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            m_showOther->setChecked(false);
        showDecoded();
    });
    updateComparisonToggles();

    // The zoom has its own readout beside its buttons, as wide as its widest value, so the buttons never move.
    m_zoom = new QLabel(bar);
    m_zoom->setObjectName("label_previewZoom");
    m_zoom->setToolTip(tr("Zoom"));
    m_zoom->setAlignment(Qt::AlignCenter);
    m_zoom->setMinimumWidth(m_zoom->fontMetrics().horizontalAdvance(zoomText(kMaxZoom)) + 8);

    // The picture's facts beside the zoom, taking the rest of the line; a narrow preview breaks the text rather than
    // cutting it, and keeps room for a size on each line.
    m_info = new QLabel(bar);
    m_info->setObjectName("label_previewInfo");
    m_info->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_info->setWordWrap(true);
    m_info->setMinimumWidth(m_info->fontMetrics().horizontalAdvance("0000 x 0000,"));

    for (QToolButton *button : {m_fit, actual, out, in})
        row->addWidget(button);
    row->addWidget(m_zoom);
    row->addSpacing(12);
    row->addWidget(m_info, 1);

    // The view's toggles on a line of their own, so that the bar asks for little width and the picture table gets it;
    // the comparison's views below them.
    const auto toggleRow = [](std::initializer_list<QCheckBox *> boxes) {
        auto *toggles = new QHBoxLayout;
        toggles->setContentsMargins(2, 0, 2, 0);
        toggles->setSpacing(8);
        for (QCheckBox *box : boxes)
            toggles->addWidget(box);
        toggles->addStretch(1);
        return toggles;
    };
    QHBoxLayout *toggles = toggleRow({m_checkerboard, m_showOriginal});
    QHBoxLayout *comparison = toggleRow({m_showOther, m_difference});

    m_notes = new QLabel(this);
    m_notes->setObjectName("label_pictureNotes");
    m_notes->setToolTip(tr("What the picture's type could not keep of the file that replaced it"));
    m_notes->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_notes->setWordWrap(true);
    m_notes->setContentsMargins(2, 0, 2, 0);
    m_notes->hide();

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    column->addWidget(bar);
    column->addLayout(toggles);
    column->addLayout(comparison);
    column->addWidget(m_notes);
    column->addWidget(m_area, 1);
}

void PicturePreview::setNotes(const QStringList &notes)
{
    m_notes->setText(notes.join("; "));
    m_notes->setVisible(!notes.isEmpty());
}

QString PicturePreview::notes() const { return m_notes->isVisible() ? m_notes->text() : QString(); }

void PicturePreview::showPicture(const Theme::PictureMap &pictures, int index)
{
    const auto found = pictures.find(index);
    if (found == pictures.end()) {
        clear();
        return;
    }
    const Theme::PictureRecord &record = found->second;
    // The task keeps what it needs (the replacement, the cache, the archive's place) so that the records may change
    // meanwhile; only the archive's bytes must stay.
    std::function<Decoded()> decode = [replacement = record.replacement, cache = pictures.sharedCache(), index,
                                       archive = record.archive, replaced = record.replaced, type = record.type,
                                       comparison = m_comparison] {
        Decoded decoded;
        decoded.type = type;
        decoded.current = replacement ? displayImage(*replacement) : decodedArchive(*cache, index, archive);
        if (replacement && replaced)
            decoded.original = decodedArchive(*cache, index, archive);
        if (comparison) {
            decoded.other = otherImage(*comparison, index, decoded.otherType);
            const QImage &compared = decoded.original.isNull() ? decoded.current : decoded.original;
            const PictureDifference difference = pictureDifference(compared, decoded.other);
            decoded.difference = difference.image;
            decoded.differing = difference.differing;
        }
        return decoded;
    };
    const quint64 request = ++m_latest;
    m_pauseDropped = false;
    if (m_running != 0 || m_paused) {
        // Not interrupted, so that it never outlives the bytes it reads; its picture is dropped.
        m_pending = std::move(decode);
        m_pendingRequest = request;
        return;
    }
    startDecode(request, std::move(decode));
}

void PicturePreview::startDecode(quint64 serial, std::function<Decoded()> decode)
{
    m_running = serial;
    auto done = std::make_shared<std::promise<void>>();
    m_runningDone = done->get_future().share();
    m_runner([this, serial, decode = std::move(decode), done] {
        Decoded decoded;
        try {
            decoded = decode();
        } catch (...) {
            decoded = Decoded();  // shows nothing, as a picture that does not decode
        }
        // Delivered by the event loop; dropped with this widget, which outwaits the job (waitForDecode).
        QMetaObject::invokeMethod(
            this, [this, serial, decoded = std::move(decoded)] { decodeFinished(serial, decoded); },
            Qt::QueuedConnection);
        done->set_value();
    });
}

void PicturePreview::startPending()
{
    if (m_pending && m_running == 0 && !m_paused)
        startDecode(std::exchange(m_pendingRequest, 0), std::exchange(m_pending, nullptr));
}

void PicturePreview::clear()
{
    m_pending = nullptr;
    m_shownRequest = ++m_latest;
    m_pauseDropped = false;
    m_shown = Decoded();
    showDecoded();
}

bool PicturePreview::isDecoding() const { return m_shownRequest != m_latest; }

QImage PicturePreview::shownImage() const { return m_canvas->image(); }

double PicturePreview::zoom() const { return m_canvas->zoom(); }

void PicturePreview::setAcceptsImages(bool accept) { m_acceptsImages = accept; }

void PicturePreview::setDecodeRunner(DecodeRunner runner) { m_runner = std::move(runner); }

void PicturePreview::waitForDecode()
{
    if (m_runningDone.valid())
        m_runningDone.wait();
    if (m_pending && !m_paused) {
        // The decode before it has returned; its own report, still on its way, no longer counts as running.
        m_running = 0;
        startPending();
        m_runningDone.wait();
    }
}

std::function<void()> PicturePreview::pauseDecoding()
{
    m_paused = true;
    if (m_pending) {
        m_pending = nullptr;
        m_pauseDropped = true;
    }
    return [done = m_runningDone] {
        if (done.valid())
            done.wait();
    };
}

bool PicturePreview::resumeDecoding()
{
    m_paused = false;
    startPending();
    return std::exchange(m_pauseDropped, false);
}

void PicturePreview::decodeFinished(quint64 serial, const Decoded &decoded)
{
    if (serial == m_running)
        m_running = 0;
    if (serial == m_latest) {
        m_shownRequest = serial;
        m_shown = decoded;
        showDecoded();
    }
    startPending();
}

void PicturePreview::setComparison(std::shared_ptr<const ThemeComparison> comparison)
{
    m_comparison = std::move(comparison);
    updateComparisonToggles();
}

void PicturePreview::updateComparisonToggles()
{
    const bool compared = m_comparison != nullptr;
    if (!compared) {
        m_showOther->setChecked(false);
        m_difference->setChecked(false);
    }
    m_showOther->setVisible(compared);
    m_difference->setVisible(compared);
}

const QImage &PicturePreview::chosenImage() const
{
    if (m_showOther->isChecked())
        return m_shown.other;
    if (m_difference->isChecked())
        return m_shown.difference;
    const bool hasOriginal = !m_shown.original.isNull();
    return hasOriginal && m_showOriginal->isChecked() ? m_shown.original : m_shown.current;
}

void PicturePreview::showDecoded()
{
    m_showOriginal->setEnabled(!m_shown.original.isNull());
    const QImage &image = chosenImage();
    m_canvas->setImage(image, m_fitMode ? fitZoom(image) : m_canvas->zoom());
    updateInfo();
}

// ---- Zoom ---------------------------------------------------------------------------------------------------------

double PicturePreview::fitZoom(const QImage &image) const
{
    if (image.isNull())
        return 1.0;
    const QSize room = m_area->viewport()->size() - QSize(2, 2) * PictureCanvas::kMargin;
    const double zoom = std::min(double(room.width()) / image.width(), double(room.height()) / image.height());
    return std::clamp(zoom, kSmallestFit, 1.0);
}

void PicturePreview::setZoom(double zoom, bool fit)
{
    m_fitMode = fit;
    m_fit->setChecked(fit);
    // The point at the view's centre stays there.
    QScrollBar *horizontal = m_area->horizontalScrollBar();
    QScrollBar *vertical = m_area->verticalScrollBar();
    const double ratio = zoom / m_canvas->zoom();
    const QSize half = m_area->viewport()->size() / 2;
    const double centreX = (horizontal->value() + half.width()) * ratio - half.width();
    const double centreY = (vertical->value() + half.height()) * ratio - half.height();
    m_canvas->setZoom(zoom);
    horizontal->setValue(int(std::lround(centreX)));
    vertical->setValue(int(std::lround(centreY)));
    updateInfo();
}

void PicturePreview::zoomIn()
{
    const double current = zoom();
    const auto next = std::find_if(kZoomSteps.begin(), kZoomSteps.end(),
                                   [current](double step) { return step > current * kSameStep; });
    if (next != kZoomSteps.end())
        setZoom(*next, false);
}

void PicturePreview::zoomOut()
{
    const double current = zoom();
    const auto next = std::find_if(kZoomSteps.rbegin(), kZoomSteps.rend(),
                                   [current](double step) { return step * kSameStep < current; });
    if (next != kZoomSteps.rend())
        setZoom(*next, false);
}

void PicturePreview::zoomToActualSize() { setZoom(1.0, false); }

void PicturePreview::zoomToFit() { setZoom(fitZoom(m_canvas->image()), true); }

void PicturePreview::updateInfo()
{
    const QImage &image = m_canvas->image();
    m_zoom->setText(image.isNull() ? QString() : zoomText(zoom()));
    if (image.isNull()) {
        if (m_showOther->isChecked() && !m_shown.current.isNull())
            m_info->setText(tr("Not in the compared theme"));
        else if (m_difference->isChecked() && !m_shown.current.isNull())
            m_info->setText(tr("Sizes differ: no pixel view"));
        else
            m_info->clear();
        return;
    }
    QString text = QString("%1 x %2, %3")
                       .arg(image.width())
                       .arg(image.height())
                       .arg(pictureTypeWords(m_showOther->isChecked() ? m_shown.otherType : m_shown.type));
    if (m_showOther->isChecked())
        text += tr(", other");
    else if (m_difference->isChecked())
        text += QString(m_shown.differing == 1 ? ", %1 pixel differs" : ", %1 pixels differ").arg(m_shown.differing);
    else if (m_showOriginal->isEnabled() && m_showOriginal->isChecked())
        text += tr(", original");
    m_info->setText(text);
}

QString PicturePreview::zoomText(double zoom) { return QString("%1%").arg(std::lround(zoom * 100)); }

// ---- Events of the picture area -----------------------------------------------------------------------------------

bool PicturePreview::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_area->viewport())
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::Wheel: {
        auto *wheel = static_cast<QWheelEvent *>(event);
        if (!(wheel->modifiers() & Qt::ControlModifier) || wheel->angleDelta().y() == 0)
            return false;
        if (wheel->angleDelta().y() > 0)
            zoomIn();
        else
            zoomOut();
        return true;
    }
    case QEvent::Resize:
        if (m_fitMode)
            setZoom(fitZoom(m_canvas->image()), true);
        return false;
    default: return handleDrag(event);
    }
}

QString PicturePreview::acceptedImage(const QMimeData *data) const
{
    return m_acceptsImages ? droppedFile(data, {"bmp", "png"}) : QString();
}

bool PicturePreview::handleDrag(QEvent *event)
{
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto *drag = static_cast<QDragMoveEvent *>(event);
        if (acceptedImage(drag->mimeData()).isEmpty())
            return false;  // ignored: the window's own drop handling gets it
        drag->acceptProposedAction();
        return true;
    }
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(event);
        const QString path = acceptedImage(drop->mimeData());
        if (path.isEmpty())
            return false;
        drop->acceptProposedAction();
        emit imageDropped(path);
        return true;
    }
    default: return false;
    }
}

}  // namespace clusteredit
