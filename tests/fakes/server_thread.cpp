/*
 * Owns a QTcpServer and the QThread it lives on: the constructor moves the server there and blocks
 * until it has tried to listen on a free local port, and the destructor deletes the server on that
 * thread before ending it.
 */
#include "server_thread.h"

#include <QTcpServer>
#include <QThread>

ServerThread::ServerThread(const QString& name, QTcpServer* server) :
    thread_(new QThread),
    server_(server)
{
    thread_->setObjectName(name);
    server_->moveToThread(thread_);
    thread_->start();
    QMetaObject::invokeMethod(
        server_,
        [this] {
            if (server_->listen(QHostAddress::LocalHost, 0))
                port_ = server_->serverPort();
        },
        Qt::BlockingQueuedConnection);
}

ServerThread::~ServerThread()
{
    QTcpServer* server = server_;
    QMetaObject::invokeMethod(
        server_, [server] { delete server; }, Qt::BlockingQueuedConnection);
    thread_->quit();
    thread_->wait();
    delete thread_;
}
