#include "SingleInstance.h"

#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QLocalServer>
#include <QLocalSocket>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace {
constexpr char kActivate[] = "activate\n";

// The longest path Qt puts in a local socket's address: sun_path less its closing zero and the
// leading zero Qt keeps room for on systems with abstract socket names.
constexpr std::size_t kMaxSocketPath = sizeof(sockaddr_un::sun_path) - 2;
// A socket open to its user alone is bound by Qt in a fresh folder beside its place
// ("<folder>/XXXXXX/s") and then renamed there: that path has to fit as well.
constexpr std::size_t kBindPathBeyondFolder = 9;

bool Fits(const std::string& folder, const std::string& name) {
    return folder.size() + std::max(1 + name.size(), kBindPathBeyondFolder) <= kMaxSocketPath;
}

// The folder named by an environment variable, without links or a closing slash; empty when the
// variable is unset or names no folder.
std::string FolderOf(const char* variable) {
    const char* value = std::getenv(variable);
    if (value == nullptr || value[0] != '/') return {};
    std::error_code ec;
    const std::filesystem::path folder = std::filesystem::canonical(value, ec);
    if (ec || !std::filesystem::is_directory(folder, ec)) return {};
    return folder.string();
}

// A folder only this user may enter or write in, as a session's runtime folder is.
bool IsPrivate(const std::string& folder) {
    struct stat st {};
    return ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid() &&
           (st.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}
}  // namespace

std::string SingleInstance::SocketPath(const std::string& name) {
    std::string runtime = FolderOf("XDG_RUNTIME_DIR");
    if (!runtime.empty() && !IsPrivate(runtime)) runtime.clear();
    for (const std::string& folder : {runtime, FolderOf("TMPDIR")})
        if (!folder.empty() && Fits(folder, name)) return folder + "/" + name;
    return "/tmp/" + name;
}

SingleInstance::SingleInstance(std::string windowClass)
    : m_name(SocketPath(windowClass + "-" + std::to_string(getuid()))) {}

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
