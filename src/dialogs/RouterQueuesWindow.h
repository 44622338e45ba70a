// SPDX-License-Identifier: MIT
#pragma once

#include "HttpGet.h"
#include "RouterConnection.h"
#include "SecondaryWindow.h"
#include "WorkDirectory.h"

class Notices;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSortFilterProxyModel;
class QTreeView;
class QueueListModel;
class RouterQueuesModel;

// "Queues del router": reads the router's /graphs/ index without blocking, lists its simple
// queues against the catalogue, adds the checked new ones as the add command does, and takes
// out of the list the queues the router no longer has (their archive stays).
class RouterQueuesWindow final : public SecondaryWindow
{
    Q_OBJECT

public:
    // The queues added have their history directories made in the directory's history/.
    RouterQueuesWindow(QueueListModel& catalogue, const WorkDirectory& directory, Notices& notices,
                       QWidget* owner);

    // Shows the window and reads the router's "/graphs/" afresh, over HTTPS where a key is pinned.
    void search(const RouterConnection& router);
    // The bound on time without progress, 15 s unless a test says otherwise.
    void setStallTimeout(int ms) { m_stallTimeoutMs = ms; }
    // Lists the queues of an index page that has arrived.
    void showIndex(const QByteArray& page, const QByteArray& contentType);

    RouterQueuesModel* model() const { return m_model; }

    QLabel* statusLabel = nullptr;
    QLineEdit* filterEdit = nullptr;
    QCheckBox* allCheck = nullptr;
    QTreeView* queueList = nullptr;
    QPushButton* addButton = nullptr;
    QPushButton* removeButton = nullptr;
    QPushButton* retryButton = nullptr;

    void fetch();
    void addChecked();
    void removeChecked();

Q_SIGNALS:
    // Entries were added to or taken out of the catalogue; the main window shows the new count.
    void catalogueChanged();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void onFetched(const HttpOutcome& outcome);
    void checkAllShown(bool checked);
    void showSummary();
    void updateButtons();
    QString failureLine(const HttpOutcome& outcome) const;

    QueueListModel& m_catalogue;
    WorkDirectory m_directory;
    Notices& m_notices;
    RouterQueuesModel* m_model = nullptr;
    QSortFilterProxyModel* m_shown = nullptr;
    HttpGet m_get;
    RouterConnection m_router;
    int m_stallTimeoutMs = HttpTransfer::DefaultStallTimeoutMs;
};
