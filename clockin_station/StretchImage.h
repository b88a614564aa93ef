#pragma once
// A picture drawn stretched to the widget's own size, whatever that is: the
// photo panel and the photo viewer size and move it to show a picture at any
// scale.
#include <QImage>
#include <QWidget>

class StretchImage : public QWidget
{
    Q_OBJECT
public:
    explicit StretchImage(QWidget *parent = nullptr);

    void setPicture(const QImage &picture);
    const QImage &picture() const { return m_picture; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_picture;
};
