"""Loopback HTTPS mock of the slip service, answering as finance/slipservice/PROTOCOL.md says.

Usage: slip_service_mock.py CERT KEY LOG
Every request is appended to LOG as one JSON line (path, headers, body) before
it is answered. Prints the port it listens on, then serves until terminated.
"""
import base64
import http.server
import json
import ssl
import sys

PDF = b"%PDF-1.4\n1 0 obj<</Type/Catalog>>endobj\ntrailer<</Root 1 0 R>>\n%%EOF\n"
LOG = ""
COUNTER = [0]


def blocks(tx2):
    out, current = [], None
    for line in tx2.replace("\r\n", "\n").split("\n"):
        if line == "INCLUIRBOLETO":
            current = {}
        elif line == "SALVARBOLETO" and current is not None:
            out.append(current)
            current = None
        elif current is not None and "=" in line:
            key, value = line.split("=", 1)
            current[key] = value
    return out


def answer(path, body):
    if path == "boletos/incluir":
        items = []
        for b in blocks(body.get("tx2", "")):
            COUNTER[0] += 1
            items.append({"idIntegracao": "id%d" % COUNTER[0], "numeroDocumento": b.get("TituloNumeroDocumento", ""),
                          "nossoNumero": b.get("TituloNossoNumero", ""), "situacao": "SALVO",
                          "banco": b.get("CedenteContaCodigoBanco", ""), "conta": b.get("CedenteContaNumero", ""),
                          "convenio": b.get("CedenteConvenioNumero", ""), "erro": "", "erroClasse": 0})
        return {"mensagem": "Boletos incluídos", "status": 200, "itens": items}
    if path == "boletos/consultar":
        items = [{"idIntegracao": i, "situacao": "REGISTRADO", "cedenteAgencia": "1234", "sacadoNome": "Cliente A",
                  "tituloValor": 150.0, "pagamentoRealizado": False,
                  "ocorrencias": [{"codigo": "02", "mensagem": "Entrada confirmada"}]}
                 for i in body.get("idsIntegracao", [])]
        return {"mensagem": "Consulta realizada", "status": 200, "itens": items}
    if path == "boletos/email":
        return {"mensagem": "Email enviado", "status": 200, "situacao": "SUCESSO"}
    if path in ("boletos/imprimir", "boletos/pdf", "lotes/imprimir", "lotes/pdf"):
        return {"mensagem": "PDF gerado", "status": 200, "situacao": "SUCESSO",
                "pdf": base64.b64encode(PDF).decode()}
    if path == "lotes/solicitar":
        return {"mensagem": "Lote solicitado", "status": 200, "situacao": "PROCESSANDO",
                "protocolo": "LOTE-" + body.get("tipoImpressao", "")}
    if path == "remessas/gerar":
        ids = body.get("idsIntegracao", [])
        return {"mensagem": "Remessa gerada", "status": 200,
                "itens": [{"remessa": "REMESSA %d\r\n%s\r\n" % (n + 1, i), "banco": "237", "conta": "12345",
                           "erro": "", "idsIntegracao": [i]} for n, i in enumerate(ids)]}
    if path == "retornos/upload":
        return {"mensagem": "Retorno recebido (%d bytes)" % len(base64.b64decode(body.get("arquivo", ""))),
                "status": 200, "situacao": "PROCESSANDO", "protocolo": "RET-1"}
    if path == "retornos/consultar":
        return {"mensagem": "Processado", "status": 200, "situacao": "ERRO", "erroClasse": 400,
                "itens": [{"idIntegracao": "id1"}, {"idIntegracao": "id2"}]}
    if path == "movimentacoes/consultar":
        return {"mensagem": "%s a %s" % (body.get("dataInicial"), body.get("dataFinal")), "status": 200,
                "itens": [{"idIntegracao": "id1", "tituloNossoNumero": "41", "erro": "nenhum"}]}
    if path == "alteracoes/gerar":
        return {"mensagem": "Alteração gerada", "status": 200, "situacao": "SUCESSO", "protocolo": "ALT-1"}
    if path == "baixas/gerar":
        return {"mensagem": "Baixa gerada", "status": 200, "situacao": "SUCESSO", "protocolo": "BX-1"}
    if path in ("alteracoes/consultar", "baixas/consultar"):
        return {"mensagem": "Consulta", "status": 200, "situacao": "SUCESSO",
                "itens": [{"remessa": "BAIXA %d\r\n" % n, "banco": "237", "conta": "12345", "convenio": "999",
                           "erro": "", "erroClasse": 999 if n == 2 else 0, "idsIntegracao": ["id%d" % n]}
                          for n in (1, 2, 3)]}
    return None


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def do_POST(self):
        raw = self.rfile.read(int(self.headers.get("Content-Length", "0")))
        path = self.path.split("/", 2)[-1] if self.path.startswith("/api/") else self.path.lstrip("/")
        with open(LOG, "a", encoding="utf-8") as log:
            log.write(json.dumps({"path": path, "headers": dict(self.headers.items()),
                                  "body": raw.decode("utf-8", "replace")}) + "\n")
        try:
            body = json.loads(raw or b"{}")
        except ValueError:
            body = {}
        reply = answer(path, body)
        status = 200 if reply is not None else 404
        data = json.dumps(reply if reply is not None else {"mensagem": "não encontrado", "status": 404}).encode()
        self.send_response(status)
        self.send_header("Content-Type", "application/json; charset=utf-8")
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)


def main():
    global LOG
    cert, key, LOG = sys.argv[1:4]
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.minimum_version = ssl.TLSVersion.TLSv1_2
    context.load_cert_chain(cert, key)
    server.socket = context.wrap_socket(server.socket, server_side=True)
    server.daemon_threads = True
    print(server.server_address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
