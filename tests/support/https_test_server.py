"""Loopback HTTPS server for the fiscal transport tests.

Usage: https_test_server.py CERT KEY CLIENT_CA   (serves HTTPS, client certificate required)
       https_test_server.py --proxy USER PASSWORD (HTTP CONNECT proxy demanding Basic credentials)
Prints the port it listens on, then serves until terminated.
"""
import base64
import http.server
import io
import select
import socket
import sys
import threading
import zipfile

sys.dont_write_bytecode = True  # no cache files beside the sources
from loopback_tls import serve, tls_server  # noqa: E402

SOAP11_FAULT = (b'<soap:Envelope xmlns:soap="http://schemas.xmlsoap.org/soap/envelope/"><soap:Body>'
                b'<soap:Fault><faultcode>soap:Server</faultcode><faultstring>Rejeicao: CNPJ do emitente invalido'
                b'</faultstring></soap:Fault></soap:Body></soap:Envelope>')
SOAP12_FAULT = (b'<env:Envelope xmlns:env="http://www.w3.org/2003/05/soap-envelope"><env:Body><env:Fault>'
                b'<env:Code><env:Value>env:Receiver</env:Value></env:Code><env:Reason>'
                b'<env:Text xml:lang="pt">Servico paralisado temporariamente</env:Text></env:Reason>'
                b'</env:Fault></env:Body></env:Envelope>')


def zipped(entries):
    buffer = io.BytesIO()
    with zipfile.ZipFile(buffer, "w", zipfile.ZIP_DEFLATED) as z:
        for name, data in entries:
            z.writestr(name, data)
    return buffer.getvalue()


FILES = {
    "/servers.zip": zipped([("nfeServidoresHom.ini", b"[SP]\r\nNfeStatusServico4=https://homologacao/ws\r\n")]),
    "/evil.zip": zipped([("../x.ini", b"[SP]\r\nconteudo=ok\r\n")]),
    "/two.zip": zipped([("a.ini", b"a"), ("b.ini", b"b")]),
    "/plain.ini": b"[SP]\r\nplain=1\r\n",
}


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def reply(self, status, body, content_type="text/xml; charset=utf-8"):
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def do_GET(self):
        if self.path in FILES:
            self.reply(200, FILES[self.path], "application/octet-stream")
        else:
            self.reply(404, b"not found", "text/plain")

    def do_POST(self):
        body = self.rfile.read(int(self.headers.get("Content-Length", "0")))
        if self.path == "/echo":
            echo = ("Content-Type=%s\nSOAPAction=%s\n\n" % (self.headers.get("Content-Type", ""),
                                                           self.headers.get("SOAPAction", ""))).encode() + body
            self.reply(200, echo, "text/plain; charset=utf-8")
        elif self.path == "/fault11":
            self.reply(500, SOAP11_FAULT)
        elif self.path == "/fault12":
            self.reply(500, SOAP12_FAULT, "application/soap+xml; charset=utf-8")
        elif self.path.split("?")[0] == "/slow":
            # The request is read: the file the query names says so, and the
            # answer waits until the client gives up (at most a minute).
            signal = self.path.partition("?sinal=")[2]
            if signal:
                with open(signal, "a", encoding="utf-8") as f:
                    f.write("lido\n")
            self.connection.settimeout(60)
            try:
                if not self.connection.recv(1):
                    return
            except socket.timeout:
                pass
            except OSError:
                return
            self.reply(200, b"<late/>")
        else:
            self.reply(404, b"not found", "text/plain")


class Proxy(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    expected = ""

    def log_message(self, *args):
        pass

    def do_CONNECT(self):
        if self.headers.get("Proxy-Authorization", "") != "Basic " + Proxy.expected:
            self.send_response(407)
            self.send_header("Proxy-Authenticate", 'Basic realm="loja"')
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        host, port = self.path.rsplit(":", 1)
        upstream = socket.create_connection((host, int(port)))
        self.send_response(200, "Connection established")
        self.end_headers()
        sockets = [self.connection, upstream]
        while True:
            ready, _, _ = select.select(sockets, [], [], 10)
            if not ready:
                break
            for s in ready:
                data = s.recv(65536)
                if not data:
                    upstream.close()
                    return
                (upstream if s is self.connection else self.connection).sendall(data)


def main():
    if sys.argv[1] == "--proxy":
        Proxy.expected = base64.b64encode(("%s:%s" % (sys.argv[2], sys.argv[3])).encode()).decode()
        server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Proxy)
    else:
        server = tls_server(Handler, *sys.argv[1:4])
    serve(server)


if __name__ == "__main__":
    main()
