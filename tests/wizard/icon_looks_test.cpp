// The window icon bytes and the named looks as the installer sees them.
#include "frame_fixture.h"
#include "wizard/shell/icon.h"
#include "wizard/kit/looks.h"
#include "wizard/pages/controllers/controller_popups.h"
#include "wizard/pages/clock/page2.h"
#include "wizard/pages/modbus/page5.h"
#include "wizard/pages/login/page_login.h"
#include "wizard/pages/device_selection/page_s.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QtEndian>

using namespace zelvo;
using namespace zelvo::wizard;
using namespace zelvo::wizard::frametest;

namespace {

// Checks the window icon byte by byte and decoded, then the looks of the window as drawn. The Icon
// tests at the top need only iconBytes() and transparentIcon(), while LooksTest starts a
// MainWindow on an empty port list and reads palettes, fonts, alignments and grabbed pixels from
// its widgets. allPixels() serves both, for transparency and for plain white. The last test brings
// its own simulated gateway and is built only where the plant page's header exists.
struct IconField {
    int offset;
    int size;
    quint32 value;
    const char* name;
};

// Icon files store numbers with the low byte first, and several fields sit at offsets that are no
// multiple of their size, so the bytes are converted rather than cast. Every size other than 1 or
// 2 is read as four bytes. Offsets are not checked against the length, so callers assert the size
// first.
quint32 readField(const QByteArray& bytes, int offset, int size) {
    const auto* p = reinterpret_cast<const uchar*>(bytes.constData() + offset);
    switch (size) {
    case 1:
        return p[0];
    case 2:
        return qFromLittleEndian<quint16>(p);
    default:
        return qFromLittleEndian<quint32>(p);
    }
}

// An image without pixels passes, which is why the icon tests also check the size or that the
// image is not null.
bool allPixels(const QImage& image, const std::function<bool(QRgb)>& test) {
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (!test(image.pixel(x, y))) {
                return false;
            }
        }
    }
    return true;
}

} // namespace

TEST(Icon, EveryHeaderFieldHoldsItsValue) {
    const QByteArray bytes = iconBytes();
    // 22 bytes of icon header, 40 of bitmap header, 1024 of palette, 256 of pixels and 64 of mask
    // make 1406. The reads below rely on that length.
    ASSERT_EQ(bytes.size(), 1406);
    // The bitmap height is 32 for a 16 pixel picture because it counts the colour rows and the
    // mask rows together. The data size 1384 is the 1406 bytes less the 22 before the image, and
    // 1344 is that less the 40 byte bitmap header.
    const IconField fields[] = {
        {0, 2, 0, "reserved"},
        {2, 2, 1, "resource type"},
        {4, 2, 1, "number of images"},
        {6, 1, 16, "width"},
        {7, 1, 16, "height"},
        {8, 1, 0, "colour count"},
        {9, 1, 0, "reserved"},
        {10, 2, 1, "colour planes"},
        {12, 2, 8, "bits per pixel"},
        {14, 4, 1384, "image data size"},
        {18, 4, 22, "image data offset"},
        {22, 4, 40, "bitmap header size"},
        {26, 4, 16, "bitmap width"},
        {30, 4, 32, "bitmap height"},
        {34, 2, 1, "planes"},
        {36, 2, 8, "bitmap bits per pixel"},
        {38, 4, 0, "compression"},
        {42, 4, 1344, "image size"},
        {46, 4, 0, "horizontal resolution"},
        {50, 4, 0, "vertical resolution"},
        {54, 4, 256, "colours used"},
        {58, 4, 256, "important colours"},
    };
    for (const IconField& f : fields) {
        EXPECT_EQ(readField(bytes, f.offset, f.size), f.value) << f.name << " at " << f.offset;
    }
    // The image data runs to the end of the file.
    EXPECT_EQ(readField(bytes, 18, 4) + readField(bytes, 14, 4), quint32(bytes.size()));
}

TEST(Icon, PaletteAndPixelsAreZeroAndEveryPixelIsMasked) {
    const QByteArray bytes = iconBytes();
    ASSERT_EQ(bytes.size(), 1406);
    // The palette starts at 62, after 22 + 40 header bytes, and holds 256 colours of 4 bytes. The
    // indices follow at 62 + 1024 = 1086, one byte for each of 16 x 16 pixels.
    EXPECT_EQ(bytes.mid(62, 1024), QByteArray(1024, '\0')) << "palette";
    EXPECT_EQ(bytes.mid(1086, 256), QByteArray(256, '\0')) << "colour indices";
    // One bit per pixel, each row of 16 bits padded to 4 bytes, so 16 rows take 64 bytes. A set
    // bit leaves the pixel transparent, whatever its colour index says.
    EXPECT_EQ(bytes.mid(1342, 64), QByteArray(64, char(0xff))) << "transparency mask";
}

TEST(Icon, DecodesToAFullyTransparent16x16Picture) {
    QImage decoded;
    ASSERT_TRUE(decoded.loadFromData(iconBytes(), "ICO")) << "the bytes are a valid icon file";
    EXPECT_EQ(decoded.size(), QSize(16, 16));
    EXPECT_TRUE(allPixels(decoded.convertToFormat(QImage::Format_ARGB32),
                          [](QRgb p) { return qAlpha(p) == 0; }));

    // The same picture by way of QIcon and QPixmap, the form in which a window receives it.
    const QImage shown =
        transparentIcon().pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(shown.size(), QSize(16, 16));
    EXPECT_TRUE(allPixels(shown, [](QRgb p) { return qAlpha(p) == 0; }));
}

// --- looks -------------------------------------------------------------------------------

class LooksTest : public ::testing::Test {
protected:
    // A failed assertion here skips the test's body, but TearDown() still runs and deletes the
    // window.
    void SetUp() override {
        window = new MainWindow(testOptions(noPorts, dialogs, end));
        ASSERT_TRUE(window->started());
        window->show();
    }
    // Deleted here rather than with the fixture, while the port list, dialogs and recorder it was
    // given still exist. Should the window already be gone, the QPointer is null and the delete
    // does nothing.
    void TearDown() override { delete window.data(); }

    // The background colour of a widget as drawn, beside its text.
    static QColor backgroundColour(QWidget* widget) {
        // Two pixels in from the left edge at half height: clear of the outermost pixels and left
        // of a centred text.
        const QImage image = widget->grab().toImage();
        return image.pixelColor(2, image.height() / 2);
    }

    // The window's options hold pointers to this list, the dialogs and the recorder, so all three
    // must outlive the window.
    FixedPortEnumerator noPorts{{}};
    AnsweringDialogs dialogs;
    EndRecorder end;
    QPointer<MainWindow> window;
};

TEST_F(LooksTest, WindowTitleSizeAndIcon) {
    EXPECT_EQ(window->windowTitle(), "ZELVO V1091R06");
    EXPECT_EQ(window->size(), QSize(305, 690));
    // It may grow, never shrink below the laid-out size.
    EXPECT_EQ(window->minimumSize(), QSize(305, 690));
    EXPECT_GT(window->maximumWidth(), 305);
    // Qt holds a resize to the minimum size, so the window must stay at 305 x 690.
    window->resize(200, 400);
    EXPECT_EQ(window->size(), QSize(305, 690));
    const QImage icon =
        QApplication::windowIcon().pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
    ASSERT_FALSE(icon.isNull());
    EXPECT_TRUE(allPixels(icon, [](QRgb p) { return qAlpha(p) == 0; }));
    // A spot near the lower left corner, ten rows above the bottom edge, where the window's own
    // background shows.
    EXPECT_EQ(window->grab().toImage().pixelColor(2, 680), QColor(Qt::white));
}

TEST_F(LooksTest, TheClockLineStaysCentredUnderTheWindowsStyle) {
    auto* page = dynamic_cast<Page2*>(window->page2());
    ASSERT_NE(page, nullptr);
    // The style is applied again whenever the widget is polished anew (shown, re-styled).
    page->widgets().clockLine->style()->unpolish(page->widgets().clockLine);
    page->widgets().clockLine->style()->polish(page->widgets().clockLine);
    // An alignment that the style sets would replace the page's own on this second pass, so the
    // check comes after it.
    EXPECT_EQ(page->widgets().clockLine->alignment(), Qt::AlignCenter);
}

TEST_F(LooksTest, ButtonBackgroundByState) {
    struct Case {
        const char* state;
        bool enabled;
        bool down;
        QColor background;
    } cases[] = {
        {"normal", true, false, QColor("#ffa500")},
        {"pressed", true, true, QColor("#ffd382")},
        {"disabled", false, false, QColor(Qt::white)},
        {"disabled while held", false, true, QColor(Qt::white)},
    };
    QPushButton* next = window->nextButton();
    for (const Case& c : cases) {
        // Both states are set for every case because the button is shared: "disabled" follows
        // "pressed" and must not inherit its held state.
        next->setEnabled(c.enabled);
        next->setDown(c.down);
        EXPECT_EQ(backgroundColour(next), c.background) << c.state;
    }
}

TEST_F(LooksTest, DisabledButtonVanishesIntoTheWindow) {
    // Prev is disabled on the device selection page: nothing of it may show.
    QPushButton* prev = window->prevButton();
    // An enabled Prev would be drawn in the button colour, so the pixel check means something only
    // for a disabled one.
    ASSERT_FALSE(prev->isEnabled());
    const QImage image = prev->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    // Every pixel is compared, not one sample, so a leftover frame or a text in another colour
    // would be found.
    EXPECT_TRUE(allPixels(image, [](QRgb p) { return QColor(p) == QColor(Qt::white); }));
    // Text is white in every state, Helvetica 12.
    EXPECT_EQ(window->nextButton()->palette().color(QPalette::ButtonText), QColor(Qt::white));
    EXPECT_EQ(window->nextButton()->font().pointSize(), 12);
}

TEST_F(LooksTest, NoButtonTakesTheFocus) {
    // The search goes through all levels below the window, pages included. A button that takes no
    // focus leaves it in the field being edited when clicked.
    for (QPushButton* button : window->findChildren<QPushButton*>()) {
        EXPECT_EQ(button->focusPolicy(), Qt::NoFocus) << button->text().toStdString();
    }
}

TEST_F(LooksTest, NamedLooksOnLabelsAndEntries) {
    // The page area as parent passes on the window's style and also deletes both widgets. Children
    // added to a parent already visible stay hidden until shown.
    auto* label = new QLabel(QStringLiteral("Plant name:"), window->pageArea());
    auto* entry = new QLineEdit(QStringLiteral("x"), window->pageArea());
    label->show();
    entry->show();

    EXPECT_EQ(label->font().pointSize(), 12) << "standard label look";
    EXPECT_EQ(label->alignment(), Qt::AlignCenter);
    EXPECT_EQ(entry->font().pointSize(), 10) << "standard entry look";

    applyLook(label, Look::Link);
    EXPECT_EQ(lookOf(label), Look::Link);
    EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(Qt::blue));
    EXPECT_EQ(label->font().pointSize(), 10);
    // Tested as a flag, since a vertical alignment may be set beside it.
    EXPECT_TRUE(label->alignment() & Qt::AlignLeft);

    applyLook(label, Look::FieldLabel);
    // Black after the link's blue shows that a new look replaces the colour of the one before.
    EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(Qt::black));
    EXPECT_TRUE(label->alignment() & Qt::AlignLeft);

    // A refused value turns white on red; an accepted one goes back to the standard look.
    applyLook(entry, Look::Invalid);
    EXPECT_EQ(lookOf(entry), Look::Invalid);
    EXPECT_EQ(backgroundColour(entry), QColor(Qt::red));
    applyLook(entry, Look::Standard);
    EXPECT_EQ(lookOf(entry), Look::Standard);
    EXPECT_NE(backgroundColour(entry), QColor(Qt::red));

    // A width in characters can be set per widget.
    applyLook(label, Look::FieldLabel, 40);
    // Only the order of the two widths is compared, as the pixels taken by 40 or 20 characters
    // depend on the font.
    const int forty = label->minimumWidth();
    applyLook(label, Look::FieldLabel, 20);
    EXPECT_GT(forty, label->minimumWidth());
}

TEST_F(LooksTest, TheErasePopUpsButtonsWearTheButtonLook) {
    CreateEraserWin eraser(window->context(), window->pageArea(), 0, 0, nullptr);
    // The pop-up has to be up before its buttons can be grabbed, hence the check of its window
    // first.
    eraser.showtip();
    ASSERT_NE(eraser.window(), nullptr);
    for (QPushButton* button : {eraser.closeButton(), eraser.eraseButton()}) {
        EXPECT_EQ(backgroundColour(button), QColor("#ffa500")) << button->text().toStdString();
        EXPECT_EQ(button->palette().color(QPalette::ButtonText), QColor(Qt::white));
    }
    eraser.hidetip();
}

TEST_F(LooksTest, TheModbusHeadersStayCentred) {
    int headers = 0;
    for (QLabel* label : window->page5()->frame()->findChildren<QLabel*>()) {
        if (label->text() != "Modbus RTU" && label->text() != "Modbus TCP") {
            continue;
        }
        ++headers;
        label->style()->unpolish(label);
        label->style()->polish(label);
        EXPECT_EQ(label->alignment(), Qt::AlignCenter) << label->text().toStdString();
    }
    // Without the count, a header renamed or missing would be passed over by the loop and the test
    // would still succeed.
    EXPECT_EQ(headers, 2);
}

TEST_F(LooksTest, TheLoginPageSpansTheWindowWithItsTitleCentred) {
    // Swaps the pages by hand, without a login. The events are then handled so that the layout has
    // placed the widgets before positions are read.
    window->pageS()->frame()->hide();
    window->pageLogin()->frame()->show();
    QCoreApplication::processEvents();
    const QLabel* title = nullptr;
    for (QLabel* label : window->pageLogin()->frame()->findChildren<QLabel*>()) {
        if (label->text() == "Plant Login") {
            title = label;
        }
    }
    ASSERT_NE(title, nullptr);
    // A label's coordinates are relative to itself, so its centre is mapped to the window. At 305
    // pixels wide the middle is 152, and 150 to 154 is accepted to allow for rounding.
    const int titleCentre = title->mapTo(window.data(), title->rect().center()).x();
    EXPECT_NEAR(titleCentre, window->width() / 2, 2);
    // The fields start where those of the other pages do, not indented.
    EXPECT_LE(window->pageLogin()->plantname()->mapTo(window.data(), QPoint()).x(), 2 * colpadx);
}

#if __has_include("wizard/pages/plant/page1.h")
#include "wizard/pages/plant/page1.h"

// Uses no fixture because LooksTest offers an empty port list, whereas this window is started on
// the port of a simulated gateway.
TEST(Icon, ThePlantFileUploadPopUpCarriesTheSameIcon) {
    SerialGateway gateway;
    ASSERT_TRUE(gateway.started()) << gateway.error().toStdString();
    const FixedPortEnumerator ports = gateway.ports();
    AnsweringDialogs dialogs;
    EndRecorder end;
    QPointer<MainWindow> window = new MainWindow(testOptions(ports, dialogs, end));
    ASSERT_TRUE(window->started());
    window->show();
    auto* plant = dynamic_cast<Page1*>(window->page1());
    ASSERT_NE(plant, nullptr);
    plant->ReadFileConf();
    ASSERT_NE(plant->popup(), nullptr);
    // As a window of its own the pop-up can show an icon in its title bar, so that icon has to be
    // transparent too.
    EXPECT_TRUE(plant->popup()->isWindow());
    const QImage icon = plant->popup()->windowIcon().pixmap(16, 16).toImage().convertToFormat(
        QImage::Format_ARGB32);
    ASSERT_FALSE(icon.isNull());
    EXPECT_TRUE(allPixels(icon, [](QRgb p) { return qAlpha(p) == 0; }));
    // The QPointer does not own the window. It is deleted here, before the locals its options
    // point to go out of scope.
    delete window.data();
}
#endif
