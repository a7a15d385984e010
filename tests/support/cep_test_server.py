"""Loopback HTTPS address service for the postal-code tests (the test CA's
"localhost" certificate, no client certificate).

Usage: cep_test_server.py CERT KEY LOG
Prints its port, then serves until terminated. GET /web_cep.php answers the
query string the address services use, chosen by the cep parameter; every
request path is appended to LOG.
"""
import http.server
import sys
import urllib.parse

sys.dont_write_bytecode = True  # no cache files beside the sources
from loopback_tls import serve, tls_server  # noqa: E402

REPLIES = {
    "13010000": "resultado=1&resultado_txt=sucesso+-+cep+completo&uf=SP&cidade=Campinas&bairro=Centro"
                "&tipo_logradouro=Avenida&logradouro=Francisco+Glic%E9rio",
    "13170000": "resultado=1&uf=SP&cidade=Sumar%C3%A9&bairro=&tipo_logradouro=Rua&logradouro=",
    "99999999": "resultado=0&resultado_txt=servico+indisponivel%2Fcep+inexistente",
    # A state that is none of the 27, and a district and a street longer than
    # the client's record holds.
    "01001000": "resultado=1&uf=Sao+Paulo&cidade=S%E3o+Paulo&bairro=S%E9&tipo_logradouro=Pra%E7a&logradouro=da+S%E9",
    "13084000": "resultado=1&uf=SP&cidade=Campinas&bairro=Parque+Residencial+Jardim+das+Flores&tipo_logradouro=Rua"
                "&logradouro=Professor+Doutor+Jos%E9+Roberto+Magalh%E3es+Teixeira+de+Oliveira",
    # A street and a district whose text carries a line break and a tab.
    "13025320": "resultado=1&uf=SP&cidade=Campinas&bairro=Cambu%ED%09Norte&tipo_logradouro=Avenida"
                "&logradouro=Jos%E9+de+Souza%0D%0ACampos",
}


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    log_file = ""

    def log_message(self, *args):
        pass

    def do_GET(self):
        with open(Handler.log_file, "a", encoding="utf-8") as f:
            f.write(self.path + "\n")
        url = urllib.parse.urlparse(self.path)
        cep = urllib.parse.parse_qs(url.query).get("cep", [""])[0]
        body = REPLIES.get(cep, REPLIES["99999999"]).encode("latin-1") if url.path == "/web_cep.php" else b""
        self.send_response(200 if url.path == "/web_cep.php" else 404)
        self.send_header("Content-Type", "text/plain; charset=iso-8859-1")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)


def main():
    cert, key, Handler.log_file = sys.argv[1:4]
    serve(tls_server(Handler, cert, key))


if __name__ == "__main__":
    main()
