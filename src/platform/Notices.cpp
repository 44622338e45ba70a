// SPDX-License-Identifier: MIT
#include "Notices.h"

#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

namespace {

QMessageBox::Icon messageBoxIcon(NoticeIcon icon)
{
    switch (icon) {
    case NoticeIcon::Information:
        return QMessageBox::Information;
    case NoticeIcon::Error:
        return QMessageBox::Critical;
    case NoticeIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

void addOk(QMessageBox& box)
{
    QPushButton* ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    box.setDefaultButton(ok);
    box.setEscapeButton(ok);
}

} // namespace

MessageBoxNotices::~MessageBoxNotices()
{
    for (const QPointer<QMessageBox>& box : std::as_const(m_modeless))
        delete box.data();
}

NoticeAnswer MessageBoxNotices::show(const Notice& notice)
{
    QMessageBox box(messageBoxIcon(notice.icon), notice.caption, notice.text, QMessageBox::NoButton,
                    notice.owner);
    QPushButton* yes = nullptr;
    QPushButton* no = nullptr;
    if (notice.buttons == NoticeButtons::YesNo) {
        // English button texts with access keys, as the program has always shown them.
        yes = box.addButton(QStringLiteral("&Yes"), QMessageBox::YesRole);
        no = box.addButton(QStringLiteral("&No"), QMessageBox::NoRole);
        box.setDefaultButton(yes);
        box.setEscapeButton(no);
    } else {
        addOk(box);
    }
    bool timedOut = false;
    if (notice.timeoutMs > 0) {
        QTimer::singleShot(notice.timeoutMs, &box, [&box, &timedOut] {
            timedOut = true;
            box.done(QMessageBox::NoButton);
        });
    }
    box.exec();
    if (timedOut)
        return NoticeAnswer::TimedOut;
    const auto* clicked = box.clickedButton();
    if (clicked == nullptr)
        return NoticeAnswer::Closed;
    if (clicked == yes)
        return NoticeAnswer::Yes;
    if (clicked == no)
        return NoticeAnswer::No;
    return NoticeAnswer::Ok;
}

void MessageBoxNotices::showModeless(const Notice& notice, const QString& topic)
{
    delete m_modeless.value(topic).data();
    auto* box = new QMessageBox(messageBoxIcon(notice.icon), notice.caption, notice.text,
                                QMessageBox::NoButton, notice.owner);
    addOk(*box);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::NonModal);
    m_modeless.insert(topic, box);
    box->show();
}
