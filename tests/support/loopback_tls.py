"""The loopback HTTPS server the tests' Python servers share: TLS 1.2 or later
with the test CA's "localhost" certificate and, when a client CA is given, a
client certificate of it required; prints its port once it listens, then
serves until terminated."""
import http.server
import ssl


def tls_server(handler, cert, key, client_ca=None):
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.minimum_version = ssl.TLSVersion.TLSv1_2
    context.load_cert_chain(cert, key)
    if client_ca:
        context.load_verify_locations(client_ca)
        context.verify_mode = ssl.CERT_REQUIRED
    server.socket = context.wrap_socket(server.socket, server_side=True)
    return server


def serve(server):
    server.daemon_threads = True
    print(server.server_address[1], flush=True)
    server.serve_forever()
