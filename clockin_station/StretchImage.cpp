/*
 * Paints its picture over the widget's whole rectangle, so callers scale the picture by resizing
 * the widget; a null picture paints nothing.
 */
#include "StretchImage.h"

#include <QPainter>
#include <QPaintEvent>

StretchImage::StretchImage(QWidget *parent) : QWidget(parent) { }

void StretchImage::setPicture(const QImage &picture)
{
    m_picture = picture;
    update();
}

void StretchImage::paintEvent(QPaintEvent *event)
{
    if (m_picture.isNull())
        return;
    QPainter painter(this);
    painter.setClipRegion(event->region());
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(rect(), m_picture);
}
