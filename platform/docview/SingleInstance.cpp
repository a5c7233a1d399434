#include "SingleInstance.h"

#include <unistd.h>

#include <QLocalServer>
#include <QLocalSocket>

namespace {
constexpr char kActivate[] = "activate\n";
}

SingleInstance::SingleInstance(std::string windowClass)
    : m_name(windowClass + "-" + std::to_string(getuid())) {}

SingleInstance::~SingleInstance() { Unregister(); }

bool SingleInstance::ActivatePrevious(int timeoutMs) {
    QLocalSocket socket;
    socket.connectToServer(QString::fromStdString(m_name));
    if (!socket.waitForConnected(timeoutMs)) return false;
    socket.write(kActivate);
    socket.waitForBytesWritten(timeoutMs);
    // The first copy answers once it has come forward; a copy that hangs still counts as
    // running, so this one ends either way.
    socket.waitForReadyRead(timeoutMs);
    socket.disconnectFromServer();
    return true;
}

bool SingleInstance::Register(std::function<void()> onActivate) {
    m_onActivate = std::move(onActivate);
    m_server = std::make_unique<QLocalServer>();
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(QString::fromStdString(m_name))) {
        // A copy that ended without cleaning up leaves its socket file behind: nobody answered
        // on it (ActivatePrevious came first), so it may be taken over.
        QLocalServer::removeServer(QString::fromStdString(m_name));
        if (!m_server->listen(QString::fromStdString(m_name))) {
            m_server.reset();
            return false;
        }
    }
    QObject::connect(m_server.get(), &QLocalServer::newConnection, m_server.get(), [this] {
        while (QLocalSocket* s = m_server->nextPendingConnection()) {
            QObject::connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
            QObject::connect(s, &QLocalSocket::readyRead, s, [this, s] {
                const QByteArray line = s->readAll();
                if (line.startsWith("activate") && m_onActivate) m_onActivate();
                s->write("ok\n");
                s->flush();
            });
        }
    });
    return true;
}

void SingleInstance::Unregister() {
    if (m_server) m_server->close();
    m_server.reset();
}

bool SingleInstance::IsRegistered() const { return m_server && m_server->isListening(); }
