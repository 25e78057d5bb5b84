// The window icon: the bytes of an all-masked 16 x 16 icon file, written out in code.
#include "wizard/shell/icon.h"

#include <QImage>
#include <QPixmap>
#include <QtEndian>

namespace zelvo::wizard {

namespace {

class LittleEndianWriter {
public:
    void u8(quint8 v) { m_bytes.append(char(v)); }
    void u16(quint16 v) {
        char b[2];
        qToLittleEndian(v, b);
        m_bytes.append(b, 2);
    }
    void u32(quint32 v) {
        char b[4];
        qToLittleEndian(v, b);
        m_bytes.append(b, 4);
    }
    void fill(int count, char value) { m_bytes.append(count, value); }
    QByteArray bytes() const { return m_bytes; }

private:
    QByteArray m_bytes;
};

} // namespace

QByteArray iconBytes() {
    LittleEndianWriter w;
    // Icon directory and its one entry.
    w.u16(0);    // reserved
    w.u16(1);    // resource type: icon
    w.u16(1);    // number of images
    w.u8(16);    // width
    w.u8(16);    // height
    w.u8(0);     // colour count
    w.u8(0);     // reserved
    w.u16(1);    // colour planes
    w.u16(8);    // bits per pixel
    w.u32(1384); // size of the image data
    w.u32(22);   // offset of the image data
    // Bitmap header; the height counts the pixel rows and the mask rows together.
    w.u32(40);
    w.u32(16);
    w.u32(32);
    w.u16(1);
    w.u16(8);
    w.u32(0);    // no compression
    w.u32(1344); // image size
    w.u32(0);
    w.u32(0);
    w.u32(256);                 // colours used
    w.u32(256);                 // important colours
    w.fill(256 * 4, 0);         // palette
    w.fill(16 * 16, 0);         // colour indices
    w.fill(16 * 4, char(0xff)); // transparency mask: every pixel masked
    return w.bytes();
}

QIcon transparentIcon() {
    QPixmap pixmap;
    if (!pixmap.loadFromData(iconBytes(), "ICO")) {
        // Without an ICO reader the same picture is drawn directly: 16 x 16, all transparent.
        QImage image(16, 16, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        pixmap = QPixmap::fromImage(image);
    }
    return QIcon(pixmap);
}

} // namespace zelvo::wizard
