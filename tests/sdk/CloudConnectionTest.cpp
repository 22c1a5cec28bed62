// The SDK's HTTPS client on its own, against small servers of the test.
#include "CloudConnection.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <map>
#include <mutex>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "CloudTestSupport.h"
#include "ProxyRules.h"
#include "TlsTestServer.h"
#include "support/ConnectProxy.h"
#include "support/TestEnvironment.h"
#include "support/VtxService.h"

using orvo::CloudConnection;
using sdktest::TlsTestServer;
using sdktest::WaitFor;

namespace {

// A self-signed authority that signed nothing the tests serve.
const char kOtherAuthority[] = R"(-----BEGIN CERTIFICATE-----
MIIBtzCCAV2gAwIBAgIUZxFDVgRNA+k9s+uv1mbQ6lLOATUwCgYIKoZIzj0EAwIw
MDESMBAGA1UECgwJRWxzZXdoZXJlMRowGAYDVQQDDBFFbHNld2hlcmUgVGVzdCBD
QTAgFw0yNjEyMDgxNzM5MTdaGA8yMTI2MTExNDE3MzkxN1owMDESMBAGA1UECgwJ
RWxzZXdoZXJlMRowGAYDVQQDDBFFbHNld2hlcmUgVGVzdCBDQTBZMBMGByqGSM49
AgEGCCqGSM49AwEHA0IABFOY+sLY90PWQp6YDjsLqHIidQ+P9/XeEPABM1wGxTv/
buKPWxUbJJzhXOhVf62LItSZm91Wiwsl7KM9rS5YGpOjUzBRMB0GA1UdDgQWBBTr
on16tN1/F9B9vATE9H4S1QyL1zAfBgNVHSMEGDAWgBTron16tN1/F9B9vATE9H4S
1QyL1zAPBgNVHRMBAf8EBTADAQH/MAoGCCqGSM49BAMCA0gAMEUCIQCLf5P1ZoDs
fLpz53hv99j8cC9MPkB42R1mYatsKWghAQIgH/3k+1ZzqoRIaAklOxJVAi8Z8mKR
Pv1CV7yVPejPazM=
-----END CERTIFICATE-----
)";

QString DevTrust()
{
    return QString::fromStdString(vtxtest::VtxService::CaFile());
}

CloudConnection::Request Get(const QByteArray& target)
{
    CloudConnection::Request request;
    request.target = target;
    return request;
}

CloudConnection::Limits Within(int totalMs, int connectMs = 5000)
{
    CloudConnection::Limits limits;
    limits.totalMs = totalMs;
    limits.connectMs = connectMs;
    return limits;
}

// A server answering each path with the bytes given for it, written as they are.
class Scripted
{
public:
    explicit Scripted(std::map<QByteArray, TlsTestServer::Answer> answers)
        : m_answers(std::move(answers))
        , m_server([this](const QByteArray& request, int) {
            const QByteArray path = request.split(' ').value(1);
            const auto it = m_answers.find(path);
            return it == m_answers.end() ? TlsTestServer::Answer{TlsTestServer::Plain(404, "{}")} : it->second;
        })
    {}
    TlsTestServer& Server() { return m_server; }

private:
    std::map<QByteArray, TlsTestServer::Answer> m_answers;
    TlsTestServer m_server;
};

// A listening port nobody accepts from, its queue already full: new connection attempts hang.
class FullBacklog
{
public:
    FullBacklog()
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof(address);
        if (::bind(m_listener, reinterpret_cast<sockaddr*>(&address), size) != 0 || ::listen(m_listener, 0) != 0 ||
            ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &size) != 0)
            return;
        m_port = ntohs(address.sin_port);
        for (int i = 0; i < 4; ++i) {
            const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
            ::connect(fd, reinterpret_cast<sockaddr*>(&address), size);
            m_fillers.push_back(fd);
        }
    }
    ~FullBacklog()
    {
        for (int fd : m_fillers)
            ::close(fd);
        ::close(m_listener);
    }
    quint16 Port() const { return m_port; }

private:
    int m_listener = -1;
    quint16 m_port = 0;
    std::vector<int> m_fillers;
};

} // namespace

TEST(CloudConnectionAnswers, ReadsLengthChunkedAndCloseFramedAnswers)
{
    Scripted scripted({
        {"/fixed", {"HTTP/1.1 201 Created\r\nContent-Length: 5\r\nX: y\r\n\r\nhello"}},
        // An interim answer is skipped; chunk extensions and trailers are read over.
        {"/chunked",
         {"HTTP/1.1 100 Continue\r\n\r\n"
          "HTTP/1.1 404 Not Found\r\nTransfer-Encoding: chunked\r\n\r\n"
          "4;name=x\r\n{\"a\"\r\nA\r\n:1234567}\n\r\n0\r\nTrailer: t\r\n\r\n"}},
        {"/nobody", {"HTTP/1.1 204 No Content\r\n\r\n"}},
        // Without a length the close ends the body.
        {"/untilclose", {"HTTP/1.1 200 OK\r\n\r\n{}", true}},
    });
    ASSERT_TRUE(scripted.Server().Listening());
    CloudConnection connection(QStringLiteral("127.0.0.1"), scripted.Server().Port(), DevTrust());

    CloudConnection::Result result = connection.Exchange(Get("/fixed"), Within(10000));
    ASSERT_TRUE(result.reached);
    EXPECT_EQ(result.status, 201);
    EXPECT_EQ(result.body, "hello");
    result = connection.Exchange(Get("/chunked"), Within(10000));
    ASSERT_TRUE(result.reached);
    EXPECT_EQ(result.status, 404);
    EXPECT_EQ(result.body, "{\"a\":1234567}\n");
    // Both came over the one connection.
    EXPECT_EQ(scripted.Server().Accepted(), 1);
    result = connection.Exchange(Get("/nobody"), Within(10000));
    ASSERT_TRUE(result.reached);
    EXPECT_EQ(result.status, 204);
    EXPECT_TRUE(result.body.isEmpty());

    result = connection.Exchange(Get("/untilclose"), Within(10000));
    ASSERT_TRUE(result.reached);
    EXPECT_EQ(result.body, "{}");
    // The closed connection carries nothing more; the next request opens another.
    const int before = scripted.Server().Accepted();
    EXPECT_TRUE(connection.Exchange(Get("/fixed"), Within(10000)).reached);
    EXPECT_EQ(scripted.Server().Accepted(), before + 1);
}

TEST(CloudConnectionAnswers, RefusesOversizedBodiesAndBrokenFraming)
{
    Scripted scripted({
        {"/atlimit", {"HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\n0123456789"}},
        {"/declared", {"HTTP/1.1 200 OK\r\nContent-Length: 11\r\n\r\n"}},
        {"/chunks", {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n6\r\n012345\r\n5\r\n01234\r\n0\r\n\r\n"}},
        {"/unframed", {"HTTP/1.1 200 OK\r\n\r\n0123456789x", true}},
        {"/notHttp", {"SSH-2.0-OpenSSH\r\n\r\n", true}},
        {"/badStatus", {"HTTP/1.1 2x0 OK\r\nContent-Length: 0\r\n\r\n", true}},
        {"/badChunk", {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n", true}},
        {"/shortChunk", {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nab", true}},
        // Cut short by the close.
        {"/cut", {"HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhel", true}},
    });
    ASSERT_TRUE(scripted.Server().Listening());
    CloudConnection connection(QStringLiteral("127.0.0.1"), scripted.Server().Port(), DevTrust());
    CloudConnection::Limits limits = Within(10000);
    limits.maxBody = 10;

    const CloudConnection::Result atLimit = connection.Exchange(Get("/atlimit"), limits);
    EXPECT_TRUE(atLimit.reached);
    EXPECT_EQ(atLimit.body, "0123456789");
    for (const char* path :
         {"/declared", "/chunks", "/unframed", "/notHttp", "/badStatus", "/badChunk", "/shortChunk", "/cut"}) {
        const CloudConnection::Result result = connection.Exchange(Get(path), limits);
        EXPECT_FALSE(result.reached) << path << " " << result.status << " " << result.body.constData();
        EXPECT_FALSE(result.tlsFailed) << path;
    }
    // A failed answer does not spoil the next request.
    EXPECT_TRUE(connection.Exchange(Get("/atlimit"), limits).reached);
}

TEST(CloudConnection, SendsTheRequestAndKeepsOneConnectionUntilTheServerAsksToClose)
{
    std::mutex lock; // the handler runs on the server's thread
    std::vector<QByteArray> seen;
    auto saw = [&](int i) {
        std::lock_guard<std::mutex> hold(lock);
        return seen.at(size_t(i));
    };
    TlsTestServer server([&](const QByteArray& request, int) {
        std::lock_guard<std::mutex> hold(lock);
        seen.push_back(request);
        const int n = int(seen.size());
        if (n == 1)
            return TlsTestServer::Answer{"HTTP/1.1 201 Created\r\nTransfer-Encoding: chunked\r\n\r\n"
                                         "3\r\n{\"a\r\n5\r\n\":1}\n\r\n0\r\n\r\n"};
        if (n == 4)
            return TlsTestServer::Answer{TlsTestServer::Plain(200, "{}", "Connection: close\r\n")};
        if (n == 6)
            return TlsTestServer::Answer{"HTTP/1.1 200 OK\r\n\r\n{\"until\":\"close\"}", true};
        return TlsTestServer::Answer{TlsTestServer::Plain(404, "nope" + QByteArray::number(n))};
    });
    ASSERT_TRUE(server.Listening());
    CloudConnection connection(QStringLiteral("127.0.0.1"), server.Port(), DevTrust());

    CloudConnection::Request post;
    post.method = "POST";
    post.target = "/sdk/items?x=1";
    post.headers.append(qMakePair(QByteArray("X-App-Token"), QByteArray("tok")));
    post.body = "{\"k\":\"v\"}";
    post.withBody = true;
    CloudConnection::Result result = connection.Exchange(post, Within(10000));
    ASSERT_TRUE(result.reached);
    EXPECT_FALSE(result.tlsFailed);
    EXPECT_EQ(result.status, 201);
    EXPECT_EQ(result.body, "{\"a\":1}\n");
    const QByteArray first = saw(0);
    EXPECT_TRUE(first.startsWith("POST /sdk/items?x=1 HTTP/1.1\r\n")) << first.constData();
    EXPECT_TRUE(first.contains("\r\nHost: 127.0.0.1:" + QByteArray::number(server.Port()) + "\r\n"));
    EXPECT_TRUE(first.contains("\r\nX-App-Token: tok\r\n"));
    EXPECT_TRUE(first.contains("\r\nContent-Length: 9\r\n"));
    EXPECT_TRUE(first.endsWith("\r\n\r\n{\"k\":\"v\"}"));

    for (int n = 2; n <= 3; ++n) {
        CloudConnection::Request remove = Get("/sdk/items/7");
        remove.method = "DELETE";
        result = connection.Exchange(remove, Within(10000));
        ASSERT_TRUE(result.reached);
        EXPECT_EQ(result.status, 404);
        EXPECT_EQ(result.body, "nope" + QByteArray::number(n));
    }
    EXPECT_TRUE(saw(1).startsWith("DELETE /sdk/items/7 HTTP/1.1\r\n"));
    EXPECT_FALSE(saw(1).contains("Content-Length"));
    EXPECT_EQ(server.Accepted(), 1);

    // A token carrying a line break would smuggle in headers: such a request is not sent.
    CloudConnection::Request smuggling = Get("/sdk/me");
    smuggling.headers.append(qMakePair(QByteArray("X-Session-Token"), QByteArray("a\r\nX-Admin: 1")));
    EXPECT_FALSE(connection.Exchange(smuggling, Within(10000)).reached);
    EXPECT_FALSE(connection.Exchange(Get("/sdk/me HTTP/1.1\r\nX: y"), Within(10000)).reached);
    EXPECT_EQ(server.Requests(), 3);

    // "Connection: close" is honoured: the next request goes out on a new connection.
    EXPECT_TRUE(connection.Exchange(Get("/a"), Within(10000)).reached);
    EXPECT_TRUE(WaitFor([&] { return server.Open() == 0; }, 10000));
    result = connection.Exchange(Get("/b"), Within(10000));
    EXPECT_TRUE(result.reached);
    EXPECT_EQ(result.body, "nope5");
    EXPECT_EQ(server.Accepted(), 2);
    EXPECT_EQ(connection.Opened(), 2);

    // An answer without a length ends with the connection.
    result = connection.Exchange(Get("/c"), Within(10000));
    EXPECT_TRUE(result.reached);
    EXPECT_EQ(result.body, "{\"until\":\"close\"}");
}

TEST(CloudConnection, ReplacesAConnectionTheServerDroppedWithoutTheCallerNoticing)
{
    TlsTestServer server([](const QByteArray&, int connection) {
        return TlsTestServer::Answer{TlsTestServer::Plain(200, "{\"on\":" + QByteArray::number(connection) + "}")};
    });
    ASSERT_TRUE(server.Listening());
    CloudConnection connection(QStringLiteral("localhost"), server.Port(), DevTrust());
    ASSERT_TRUE(connection.Exchange(Get("/first"), Within(10000)).reached);

    // Closed while idle, as a server does after its keep-alive time.
    server.DropConnections();
    ASSERT_TRUE(WaitFor([&] { return server.Open() == 0; }, 10000));
    CloudConnection::Result result = connection.Exchange(Get("/second"), Within(10000));
    EXPECT_TRUE(result.reached);
    EXPECT_EQ(result.body, "{\"on\":2}");
    EXPECT_EQ(server.Accepted(), 2);

    // Still looks alive when the request goes out, then closes without answering: sent once more.
    TlsTestServer racing([&](const QByteArray& request, int connection) {
        if (request.startsWith("GET /race") && connection == 1)
            return TlsTestServer::Answer{{}, true};
        return TlsTestServer::Answer{TlsTestServer::Plain(200, "{}")};
    });
    CloudConnection again(QStringLiteral("127.0.0.1"), racing.Port(), DevTrust());
    ASSERT_TRUE(again.Exchange(Get("/warm"), Within(10000)).reached);
    result = again.Exchange(Get("/race"), Within(10000));
    EXPECT_TRUE(result.reached);
    EXPECT_EQ(result.status, 200);
    EXPECT_EQ(racing.Accepted(), 2);
    EXPECT_EQ(racing.Requests(), 3);

    // A server that always closes without answering: given up after Qt's one retry.
    TlsTestServer closing([](const QByteArray&, int) { return TlsTestServer::Answer{{}, true}; });
    CloudConnection fresh(QStringLiteral("127.0.0.1"), closing.Port(), DevTrust());
    result = fresh.Exchange(Get("/x"), Within(10000));
    EXPECT_FALSE(result.reached);
    EXPECT_FALSE(result.tlsFailed);
    EXPECT_GE(closing.Accepted(), 1);
    EXPECT_LE(closing.Accepted(), 3);
}

TEST(CloudConnection, RefusesAnAnswerOverFourMegabytes)
{
    const int limit = 4 * 1024 * 1024;
    TlsTestServer server([&](const QByteArray& request, int) {
        if (request.startsWith("GET /declared"))
            return TlsTestServer::Answer{"HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(limit + 1) +
                                         "\r\n\r\n"};
        if (request.startsWith("GET /exact"))
            return TlsTestServer::Answer{TlsTestServer::Plain(200, QByteArray(limit, 'a'))};
        QByteArray chunked = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
        for (int i = 0; i < 5; ++i)
            chunked += "100000\r\n" + QByteArray(0x100000, 'b') + "\r\n";
        return TlsTestServer::Answer{chunked + "0\r\n\r\n"};
    });
    ASSERT_TRUE(server.Listening());
    CloudConnection connection(QStringLiteral("127.0.0.1"), server.Port(), DevTrust());
    const CloudConnection::Limits limits = Within(20000);
    EXPECT_EQ(limits.maxBody, limit);

    CloudConnection::Result result = connection.Exchange(Get("/exact"), limits);
    EXPECT_TRUE(result.reached);
    EXPECT_EQ(result.body.size(), limit);
    EXPECT_FALSE(connection.Exchange(Get("/declared"), limits).reached);
    EXPECT_FALSE(connection.Exchange(Get("/chunked"), limits).reached);
    // What is left of a refused answer does not leak into the next one.
    result = connection.Exchange(Get("/exact"), limits);
    EXPECT_TRUE(result.reached);
    EXPECT_EQ(result.body, QByteArray(limit, 'a'));
}

TEST(CloudConnection, FailsTheHandshakeForAnotherAuthorityOrAnotherName)
{
    TlsTestServer server([](const QByteArray&, int) { return TlsTestServer::Answer{TlsTestServer::Plain(200, "{}")}; });
    ASSERT_TRUE(server.Listening());
    const QString other = vtxtest::makeTempDir("ca") + "/other.crt";
    QFile file(other);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(kOtherAuthority);
    file.close();

    for (const QString& ca : {other, other + ".missing"}) {
        CloudConnection connection(QStringLiteral("127.0.0.1"), server.Port(), ca);
        const CloudConnection::Result result = connection.Exchange(Get("/"), Within(10000));
        EXPECT_FALSE(result.reached) << ca.toStdString();
        EXPECT_TRUE(result.tlsFailed) << ca.toStdString();
    }
    CloudConnection right(QStringLiteral("localhost"), server.Port(), DevTrust());
    EXPECT_TRUE(right.Exchange(Get("/"), Within(10000)).reached);

    // The certificate is for 127.0.0.1 and localhost only.
    TlsTestServer elsewhere(
        [](const QByteArray&, int) { return TlsTestServer::Answer{TlsTestServer::Plain(200, "{}")}; },
        QHostAddress(QStringLiteral("127.0.0.2")));
    ASSERT_TRUE(elsewhere.Listening());
    CloudConnection wrongName(QStringLiteral("127.0.0.2"), elsewhere.Port(), DevTrust());
    const CloudConnection::Result result = wrongName.Exchange(Get("/"), Within(10000));
    EXPECT_FALSE(result.reached);
    EXPECT_TRUE(result.tlsFailed);
    EXPECT_EQ(elsewhere.Requests(), 0);
}

TEST(CloudConnection, GivesUpOnAnUnreachableCloudWithinTheConnectTimeOut)
{
    // Nobody listens: refused at once.
    quint16 closedPort = 0;
    {
        TlsTestServer gone([](const QByteArray&, int) { return TlsTestServer::Answer{}; });
        closedPort = gone.Port();
    }
    CloudConnection refused(QStringLiteral("127.0.0.1"), closedPort, DevTrust());
    QElapsedTimer clock;
    clock.start();
    CloudConnection::Result result = refused.Exchange(Get("/"), Within(20000, 3000));
    EXPECT_FALSE(result.reached);
    EXPECT_FALSE(result.tlsFailed);
    EXPECT_LT(clock.elapsed(), 2000);

    // The connection attempt hangs: the connect time-out ends it, not the longer whole time-out.
    FullBacklog backlog;
    ASSERT_NE(backlog.Port(), 0);
    CloudConnection hanging(QStringLiteral("127.0.0.1"), backlog.Port(), DevTrust());
    clock.restart();
    result = hanging.Exchange(Get("/"), Within(20000, 400));
    EXPECT_FALSE(result.reached);
    EXPECT_GE(clock.elapsed(), 350);
    EXPECT_LT(clock.elapsed(), 3000);
}

// Stand-in name servers: one answers at once, one takes seconds.
QList<QHostAddress> InstantLookup(const QString&)
{
    return {QHostAddress(QHostAddress::LocalHost)};
}
QList<QHostAddress> SlowLookup(const QString&)
{
    std::this_thread::sleep_for(std::chrono::seconds(4));
    return {QHostAddress(QHostAddress::LocalHost)};
}

TEST(CloudConnection, ASlowNameLookupGivesWayToTheStopFlagAndTheConnectTimeOut)
{
    TlsTestServer server([](const QByteArray&, int) { return TlsTestServer::Answer{TlsTestServer::Plain(200, "{}")}; });
    ASSERT_TRUE(server.Listening());

    // A name goes through the resolver, and its address is the one connected to.
    CloudConnection::SetResolver(&InstantLookup);
    CloudConnection named(QStringLiteral("localhost"), server.Port(), DevTrust());
    CloudConnection::Result result = named.Exchange(Get("/"), Within(10000));
    EXPECT_TRUE(result.reached);
    EXPECT_EQ(result.status, 200);

    CloudConnection::SetResolver(&SlowLookup);
    CloudConnection slow(QStringLiteral("localhost"), server.Port(), DevTrust());
    QElapsedTimer clock;
    clock.start();
    result = slow.Exchange(Get("/"), Within(20000, 300));
    EXPECT_FALSE(result.reached);
    EXPECT_GE(clock.elapsed(), 250);
    EXPECT_LT(clock.elapsed(), 2000);

    std::atomic<bool> stop{false};
    CloudConnection::Limits limits = Within(20000);
    limits.stop = &stop;
    std::thread stopper([&] {
        // A delay, not a hand-over: the stop should land while the lookup hangs.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        stop = true;
    });
    clock.restart();
    result = slow.Exchange(Get("/"), limits);
    stopper.join();
    EXPECT_FALSE(result.reached);
    EXPECT_LT(clock.elapsed(), 2000);
    EXPECT_EQ(server.Requests(), 1);
    CloudConnection::SetResolver(nullptr);
}

TEST(CloudConnection, StopFlagOrTimeOutEndsAHangingRequestPromptly)
{
    TlsTestServer silent([](const QByteArray&, int) {
        TlsTestServer::Answer answer;
        answer.silent = true;
        return answer;
    });
    ASSERT_TRUE(silent.Listening());
    std::atomic<bool> stop{false};
    std::atomic<qint64> stoppedAt{0};
    QElapsedTimer clock;
    clock.start();
    std::thread stopper([&] {
        // Polls the server's counter with a deadline; set once the request is being held.
        while (silent.Requests() == 0 && clock.elapsed() < 10000)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        stoppedAt = clock.elapsed();
        stop = true;
    });
    CloudConnection connection(QStringLiteral("127.0.0.1"), silent.Port(), DevTrust());
    CloudConnection::Limits limits = Within(30000);
    limits.stop = &stop;
    CloudConnection::Result result = connection.Exchange(Get("/hang"), limits);
    const qint64 returnedAt = clock.elapsed();
    stopper.join();
    EXPECT_FALSE(result.reached);
    EXPECT_EQ(silent.Requests(), 1);
    EXPECT_LT(returnedAt - stoppedAt, 1000);

    // Stopped while still connecting.
    FullBacklog backlog;
    ASSERT_NE(backlog.Port(), 0);
    CloudConnection connecting(QStringLiteral("127.0.0.1"), backlog.Port(), DevTrust());
    stop = false;
    std::thread late([&] {
        // A delay, not a hand-over: the stop should land while the attempt hangs.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        stop = true;
    });
    clock.restart();
    result = connecting.Exchange(Get("/"), limits);
    late.join();
    EXPECT_FALSE(result.reached);
    EXPECT_GE(clock.elapsed(), 150);
    EXPECT_LT(clock.elapsed(), 1500);

    // Without a stop the whole time-out ends it.
    CloudConnection waiting(QStringLiteral("127.0.0.1"), silent.Port(), DevTrust());
    clock.restart();
    result = waiting.Exchange(Get("/hang"), Within(400));
    EXPECT_FALSE(result.reached);
    EXPECT_GE(clock.elapsed(), 350);
    EXPECT_LT(clock.elapsed(), 3000);
}

TEST(CloudConnection, ResumesTheTlsSessionOnTheNextConnection)
{
    // OpenSSL's test server reports its handshake steps: a resumed session sends no certificate.
    // It serves a file holding a whole answer that asks to close the connection.
    const QString openssl = QStandardPaths::findExecutable(QStringLiteral("openssl"));
    if (openssl.isEmpty())
        GTEST_SKIP() << "no openssl";
    quint16 port = 0;
    {
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        port = probe.serverPort();
    }
    const QString folder = vtxtest::makeTempDir("s_server");
    QFile answer(folder + "/answer");
    ASSERT_TRUE(answer.open(QIODevice::WriteOnly));
    answer.write("HTTP/1.1 200 OK\r\nContent-Length: 9\r\nConnection: close\r\n\r\n{\"ok\":1}\n");
    answer.close();
    const QString certs = QStringLiteral(VTX_CERT_DIR);
    QProcess server;
    server.setProcessChannelMode(QProcess::MergedChannels);
    server.setWorkingDirectory(folder);
    server.start(openssl, {"s_server", "-accept", QStringLiteral("127.0.0.1:%1").arg(port), "-cert",
                           certs + "/server.crt", "-key", certs + "/server.key", "-HTTP", "-state"});
    ASSERT_TRUE(server.waitForStarted(10000));
    QByteArray output;
    auto readOutput = [&] {
        server.waitForReadyRead(20);
        output += server.readAll();
    };
    ASSERT_TRUE(WaitFor(
        [&] {
            readOutput();
            return output.contains("ACCEPT");
        },
        10000))
        << output.constData();

    CloudConnection connection(QStringLiteral("127.0.0.1"), port, DevTrust());
    for (int i = 0; i < 3; ++i) {
        const CloudConnection::Result result = connection.Exchange(Get("/answer"), Within(10000));
        ASSERT_TRUE(result.reached) << i;
        EXPECT_EQ(result.status, 200);
        EXPECT_EQ(result.body, "{\"ok\":1}\n");
    }
    EXPECT_EQ(connection.Opened(), 3);
    EXPECT_TRUE(WaitFor(
        [&] {
            readOutput();
            return output.count("read client hello") >= 3;
        },
        10000));
    EXPECT_EQ(output.count("write certificate\n"), 1) << output.constData();
    server.kill();
    server.waitForFinished(10000);
}

namespace {

// Sets or clears an environment variable for one scope.
class ScopedEnv
{
public:
    ScopedEnv(const char* name, const QByteArray& value)
        : m_name(name)
        , m_had(qEnvironmentVariableIsSet(name))
        , m_old(qgetenv(name))
    {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    ~ScopedEnv()
    {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    const char* m_name;
    bool m_had;
    QByteArray m_old;
};

} // namespace

TEST(ProxyRules, ReadsProxyAddressesAndNoProxyListsAsLibcurlDoes)
{
    const auto plain = orvo::ParseProxy("proxy.example:3128");
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->type(), QNetworkProxy::HttpProxy);
    EXPECT_EQ(plain->hostName(), "proxy.example");
    EXPECT_EQ(plain->port(), 3128);
    const auto full = orvo::ParseProxy("http://us%40er:p%3Aw@10.0.0.1");
    ASSERT_TRUE(full);
    EXPECT_EQ(full->port(), 1080); // libcurl's default proxy port
    EXPECT_EQ(full->user(), "us@er");
    EXPECT_EQ(full->password(), "p:w");
    const auto socks = orvo::ParseProxy("socks5h://[::1]:9050");
    ASSERT_TRUE(socks);
    EXPECT_EQ(socks->type(), QNetworkProxy::Socks5Proxy);
    EXPECT_EQ(socks->hostName(), "::1");
    // Schemes this transport cannot speak must not turn into a direct connection.
    EXPECT_FALSE(orvo::ParseProxy("https://proxy.example:443"));
    EXPECT_FALSE(orvo::ParseProxy("socks4://proxy.example"));
    EXPECT_FALSE(orvo::ParseProxy("http://"));

    const QByteArray list = " .corp.example, cloud.test ,10.1.0.0/16,::1, [fe80::1]";
    struct Case
    {
        const char* host;
        bool bypassed;
    } cases[] = {{"corp.example", true},  {"a.corp.example", true}, {"CLOUD.test", true},
                 {"x.cloud.test.", true}, {"notcloud.test", false}, {"cloud.testing", false},
                 {"10.1.200.3", true},    {"10.2.0.1", false},      {"::1", true},
                 {"[::1]", true},         {"fe80::1", true},        {"127.0.0.1", false},
                 {"example", false}};
    for (const Case& c : cases)
        EXPECT_EQ(orvo::ProxyBypassed(QString::fromLatin1(c.host), list), c.bypassed) << c.host;
    EXPECT_TRUE(orvo::ProxyBypassed("anything", "example.org, *"));
    EXPECT_FALSE(orvo::ProxyBypassed("anything", ""));

    ScopedEnv https("https_proxy", {});
    ScopedEnv httpsUpper("HTTPS_PROXY", "http://upper.example:8080");
    ScopedEnv all("all_proxy", "http://all.example:8081");
    ScopedEnv noProxy("no_proxy", {});
    ScopedEnv noProxyUpper("NO_PROXY", "cloud.test");
    const auto chosen = orvo::EnvironmentProxy("meet.example");
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->hostName(), "upper.example");
    EXPECT_EQ(orvo::EnvironmentProxy("cloud.test")->type(), QNetworkProxy::NoProxy);
    ScopedEnv http("http_proxy", "http://plain.example:1");
    ScopedEnv httpsGone("HTTPS_PROXY", {});
    ScopedEnv allGone("all_proxy", {});
    // http_proxy is for plain HTTP only.
    EXPECT_EQ(orvo::EnvironmentProxy("meet.example")->type(), QNetworkProxy::NoProxy);
}

TEST(CloudConnectionProxy, TunnelsThroughTheNamedProxyAndNeverFallsBackToADirectConnection)
{
    TlsTestServer server([](const QByteArray&, int) { return TlsTestServer::Answer{TlsTestServer::Plain(200, "{}")}; });
    ASSERT_TRUE(server.Listening());
    vtxtest::ConnectProxy proxy;
    ASSERT_TRUE(proxy.Listening());
    ScopedEnv https("https_proxy", proxy.Url().toLatin1());
    ScopedEnv noProxy("no_proxy", "example.org");
    ScopedEnv noProxyUpper("NO_PROXY", {});
    ScopedEnv all("all_proxy", {});

    // The name goes to the proxy unresolved; the connection stays warm through the tunnel.
    CloudConnection viaProxy(QStringLiteral("localhost"), server.Port(), DevTrust());
    for (int i = 0; i < 2; ++i) {
        const CloudConnection::Result result = viaProxy.Exchange(Get("/p"), Within(10000));
        ASSERT_TRUE(result.reached) << i;
        EXPECT_EQ(result.status, 200);
    }
    EXPECT_EQ(proxy.Targets(), QStringList{QStringLiteral("localhost:%1").arg(server.Port())});
    EXPECT_EQ(server.Accepted(), 1);

    {
        ScopedEnv bypass("no_proxy", "example.org,localhost");
        CloudConnection direct(QStringLiteral("localhost"), server.Port(), DevTrust());
        EXPECT_TRUE(direct.Exchange(Get("/d"), Within(10000)).reached);
        EXPECT_EQ(proxy.Targets().size(), 1);
    }

    // A proxy that is down, or one this transport cannot use, fails the request.
    quint16 closedPort = 0;
    {
        vtxtest::ConnectProxy gone;
        closedPort = gone.Port();
    }
    for (const QByteArray& named :
         {"http://127.0.0.1:" + QByteArray::number(closedPort), QByteArray("https://127.0.0.1:1")}) {
        ScopedEnv broken("https_proxy", named);
        CloudConnection none(QStringLiteral("127.0.0.1"), server.Port(), DevTrust());
        EXPECT_FALSE(none.Exchange(Get("/x"), Within(5000)).reached) << named.constData();
    }
    EXPECT_EQ(server.Requests(), 3);
}
