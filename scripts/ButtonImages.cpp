// Paints the four toolbar images and the window icon in flat colours and writes them as PNG files into the folder
// given on the command line (resources/buttons/). Run by scripts/make-button-images.sh; the
// images it writes are committed, so a build never needs this program.

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QTextStream>

namespace {

QImage canvas(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

void prepare(QPainter &p)
{
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(Qt::NoPen);
}

QImage openFolder()
{
    QImage image = canvas(96);
    QPainter p(&image);
    prepare(p);
    // Back of the folder with its tab.
    QPainterPath back;
    back.moveTo(8, 22);
    back.quadTo(8, 16, 14, 16);
    back.lineTo(34, 16);
    back.lineTo(41, 23);
    back.lineTo(78, 23);
    back.quadTo(84, 23, 84, 29);
    back.lineTo(84, 78);
    back.lineTo(8, 78);
    back.closeSubpath();
    p.fillPath(back, QColor(0xd9, 0x8e, 0x04));
    // A sheet of paper inside.
    p.setBrush(QColor(0xf7, 0xf7, 0xf2));
    p.drawRoundedRect(QRectF(18, 29, 58, 40), 3, 3);
    p.setBrush(QColor(0xd5, 0xdb, 0xe1));
    p.drawRect(QRectF(25, 37, 40, 3));
    p.drawRect(QRectF(25, 45, 32, 3));
    // Front flap, tilted open.
    QPainterPath front;
    front.moveTo(20, 42);
    front.lineTo(90, 42);
    front.quadTo(93, 42, 92, 45);
    front.lineTo(83, 77);
    front.quadTo(82, 80, 79, 80);
    front.lineTo(8, 80);
    front.quadTo(5, 80, 6, 77);
    front.lineTo(16, 45);
    front.quadTo(17, 42, 20, 42);
    p.fillPath(front, QColor(0xf9, 0xc2, 0x2e));
    return image;
}

void paintFloppy(QPainter &p)
{
    const QColor body(0x2d, 0x6c, 0xdf);
    const QColor shutter(0xd6, 0xe0, 0xea);
    const QColor slot(0x1b, 0x4a, 0xa0);
    const QColor label(0xf5, 0xf7, 0xfa);
    const QColor line(0xc3, 0xcf, 0xdc);

    QPainterPath disk;
    disk.moveTo(14, 10);
    disk.lineTo(72, 10);
    disk.lineTo(86, 24);
    disk.lineTo(86, 80);
    disk.quadTo(86, 86, 80, 86);
    disk.lineTo(16, 86);
    disk.quadTo(10, 86, 10, 80);
    disk.lineTo(10, 14);
    disk.quadTo(10, 10, 14, 10);
    p.fillPath(disk, body);
    // Metal shutter with its window.
    p.setBrush(shutter);
    p.drawRoundedRect(QRectF(26, 10, 40, 24), 2, 2);
    p.setBrush(slot);
    p.drawRect(QRectF(52, 14, 9, 16));
    // Label.
    p.setBrush(label);
    p.drawRoundedRect(QRectF(20, 46, 56, 40), 3, 3);
    p.setBrush(line);
    p.drawRect(QRectF(27, 56, 42, 3));
    p.drawRect(QRectF(27, 65, 42, 3));
    p.drawRect(QRectF(27, 74, 28, 3));
}

QImage floppy()
{
    QImage image = canvas(96);
    QPainter p(&image);
    prepare(p);
    paintFloppy(p);
    return image;
}

QImage floppyWithPencil()
{
    QImage image = canvas(96);
    QPainter p(&image);
    prepare(p);
    paintFloppy(p);
    // A pencil lying across the lower right corner, tip down-left, with a white outline that
    // keeps it apart from the disk.
    p.translate(66, 64);
    p.rotate(-45);
    QPainterPath pencil;
    pencil.addRoundedRect(QRectF(-22, -8, 48, 16), 2, 2);
    QPainterPath tip;
    tip.moveTo(-22, -8);
    tip.lineTo(-38, 0);
    tip.lineTo(-22, 8);
    tip.closeSubpath();
    QPainterPath outline = pencil.united(tip);
    p.setPen(QPen(Qt::white, 6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(outline);
    p.setPen(Qt::NoPen);
    p.fillPath(tip, QColor(0xf3, 0xd7, 0xa6));
    QPainterPath lead;
    lead.moveTo(-32, -3);
    lead.lineTo(-38, 0);
    lead.lineTo(-32, 3);
    lead.closeSubpath();
    p.fillPath(lead, QColor(0x34, 0x3a, 0x40));
    p.setBrush(QColor(0xf3, 0x9c, 0x12));
    p.drawRect(QRectF(-22, -8, 36, 16));
    p.setBrush(QColor(0xd6, 0x82, 0x0a));
    p.drawRect(QRectF(-22, 0, 36, 8));
    p.setBrush(QColor(0xbd, 0xc3, 0xc7));
    p.drawRect(QRectF(14, -8, 5, 16));
    p.setBrush(QColor(0xe8, 0x6a, 0x7a));
    p.drawRoundedRect(QRectF(19, -8, 7, 16), 2, 2);
    return image;
}

QImage memoryModule()
{
    QImage image = canvas(100);
    QPainter p(&image);
    prepare(p);
    const QColor board(0x27, 0xae, 0x60);
    const QColor chip(0x22, 0x31, 0x3f);
    const QColor gold(0xf1, 0xc4, 0x0f);
    // Circuit board with the key notch in its contact edge.
    QPainterPath pcb;
    pcb.addRoundedRect(QRectF(4, 26, 92, 50), 4, 4);
    QPainterPath notch;
    notch.addRoundedRect(QRectF(55, 68, 6, 12), 2, 2);
    pcb = pcb.subtracted(notch);
    QPainterPath sideNotches;
    sideNotches.addEllipse(QPointF(4, 52), 4, 4);
    sideNotches.addEllipse(QPointF(96, 52), 4, 4);
    pcb = pcb.subtracted(sideNotches);
    p.fillPath(pcb, board);
    // Four memory chips.
    p.setBrush(chip);
    for (int i = 0; i < 4; ++i)
        p.drawRoundedRect(QRectF(11 + i * 20.5, 33, 16, 24), 1.5, 1.5);
    // Gold contacts along the lower edge, interrupted by the notch.
    p.setBrush(gold);
    for (int x = 9; x + 3 <= 92; x += 5) {
        if (x + 3 > 54 && x < 62)
            continue;
        p.drawRect(QRectF(x, 64, 3, 10));
    }
    return image;
}

// The window icon: the design of packaging/corvane.svg (a pitch on green, a blue sheet over
// its corner), for the window's title bar and task switcher where no icon theme provides it.
QImage applicationIcon()
{
    QImage image = canvas(128);
    QPainter p(&image);
    prepare(p);
    const QColor green(0x2e, 0xcc, 0x71);
    const QColor blue(0x34, 0x98, 0xdb);
    p.setBrush(green);
    p.drawRoundedRect(QRectF(4, 4, 120, 120), 16, 16);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Qt::white, 4));
    p.drawRect(QRectF(18, 18, 92, 92));
    p.drawLine(QPointF(64, 18), QPointF(64, 110));
    p.drawEllipse(QPointF(64, 64), 16, 16);
    p.drawRect(QRectF(18, 46, 14, 36));
    p.drawRect(QRectF(96, 46, 14, 36));
    p.setPen(Qt::NoPen);
    p.setBrush(blue);
    p.drawRoundedRect(QRectF(70, 70, 50, 50), 6, 6);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(78, 80, 34, 4));
    p.drawRect(QRectF(78, 92, 34, 4));
    p.drawRect(QRectF(78, 104, 22, 4));
    return image;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    QTextStream err(stderr);
    if (args.size() != 2) {
        err << "usage: button-images OUTPUT_FOLDER\n";
        return 2;
    }
    QDir out(args.at(1));
    if (!out.mkpath(QStringLiteral("."))) {
        err << "cannot create " << args.at(1) << '\n';
        return 1;
    }
    const struct
    {
        const char *name;
        QImage image;
    } images[] = {
        {"document-open.png", openFolder()},
        {"document-save.png", floppy()},
        {"document-save-as.png", floppyWithPencil()},
        {"row-buffer.png", memoryModule()},
        {"corvane.png", applicationIcon()},
    };
    int status = 0;
    for (const auto &entry : images) {
        const QString path = out.filePath(QString::fromLatin1(entry.name));
        if (!entry.image.save(path, "PNG")) {
            err << "cannot write " << path << '\n';
            status = 1;
        }
    }
    return status;
}
