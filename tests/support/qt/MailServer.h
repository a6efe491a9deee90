// A mail server for the tests: Python's aiosmtpd on a free loopback port,
// keeping what it receives in a maildir, and Python's mail parser to read
// a received message back.
#pragma once

#include <QProcess>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace zl::test {

inline std::string python()
{
    // Debian's own interpreter holds Debian's aiosmtpd.
    return std::filesystem::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
}

inline int freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

inline bool run(const std::string& program, const QStringList& args, std::string* out = nullptr)
{
    QProcess p;
    p.start(QString::fromStdString(program), args);
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        ADD_FAILURE() << program << " failed: " << p.readAllStandardError().toStdString();
        return false;
    }
    if (out)
        *out = p.readAllStandardOutput().toStdString();
    return true;
}

// aiosmtpd on a free loopback port, keeping what it receives in a maildir.
class MailServer {
public:
    MailServer(const std::string& folder, const std::string& cert = {}, const std::string& key = {})
        : mailbox_(folder + "/mailbox"), port_(freePort())
    {
        QStringList args{"-m", "aiosmtpd", "-n", "-l", QString("127.0.0.1:%1").arg(port_), "-c",
                         "aiosmtpd.handlers.Mailbox"};
        if (!cert.empty())
            args << "--tlscert" << QString::fromStdString(cert) << "--tlskey" << QString::fromStdString(key);
        args << QString::fromStdString(mailbox_);
        process_.start(QString::fromStdString(python()), args);
        // Ready once it takes connections (a loaded machine starts Python
        // slowly).
        for (int i = 0; i < 200 && process_.state() != QProcess::NotRunning; ++i) {
            QTcpSocket probe;
            probe.connectToHost("127.0.0.1", static_cast<quint16>(port_));
            if (probe.waitForConnected(100)) {
                ready_ = true;
                break;
            }
            QTest::qWait(50);
        }
    }
    ~MailServer()
    {
        process_.terminate();
        if (!process_.waitForFinished(3000))
            process_.kill();
        process_.waitForFinished(3000);
    }
    bool ready() const { return ready_; }
    int port() const { return port_; }
    // The messages received, as files.
    std::vector<std::string> messages() const
    {
        std::vector<std::string> out;
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator(mailbox_ + "/new", ec))
            out.push_back(e.path().string());
        return out;
    }

private:
    std::string mailbox_;
    int port_;
    QProcess process_;
    bool ready_ = false;
};

// What Python's mail parser makes of a received message: the To header,
// the text in its declared character set, and each attachment, under its
// decoded name, into `out`.
inline std::string parseWithPython(const std::string& message, const std::string& out)
{
    const char* script = R"(
import email, email.policy, sys, os
sys.stdout.reconfigure(encoding='utf-8')
m = email.message_from_binary_file(open(sys.argv[1], 'rb'), policy=email.policy.default)
print('TO=' + str(m['To']))
print('RCPT=' + str(m['X-RcptTo']))
for part in m.walk():
    name = part.get_filename()
    if name:
        open(os.path.join(sys.argv[2], name), 'wb').write(part.get_payload(decode=True))
        print('FILE=' + name)
    elif part.get_content_type() == 'text/plain':
        print('TEXT=' + part.get_content().replace('\r\n', '|').replace('\n', '|'))
for defect in m.defects:
    print('DEFECT=' + type(defect).__name__)
)";
    std::filesystem::create_directories(out);
    std::string printed;
    run(python(), {"-c", script, QString::fromStdString(message), QString::fromStdString(out)}, &printed);
    return printed;
}

} // namespace zl::test
