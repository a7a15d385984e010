"""Loopback HTTPS mock of the slip service, answering as finance/slipservice/PROTOCOL.md says.

Usage: slip_service_mock.py CERT KEY LOG
Every request is appended to LOG as one JSON line (path, headers, body) before
it is answered. Prints the port it listens on, then serves until terminated.

The file LOG + ".cenario", when present, is read at each request: a JSON object
whose "resposta" makes the service answer "ok" (the default), "erro" (its own
error in a JSON answer: a validation error, items failing), "ja-incluido" (the
slips already registered), "estranho" (a JSON object of the wrong shapes) or
"lixo" (a gateway's page that is no JSON); with "ids": "nosso" a slip's
identifier is made of its bank and nosso número, so every answer depends only
on what was asked, whatever was asked before.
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


def scenario():
    try:
        with open(LOG + ".cenario", encoding="utf-8") as f:
            return json.load(f)
    except (OSError, ValueError):
        return {}


def slip_id(block, by_nosso):
    if by_nosso:
        return "id-%s-%s" % (block.get("CedenteContaCodigoBanco", ""), block.get("TituloNossoNumero", ""))
    COUNTER[0] += 1
    return "id%d" % COUNTER[0]


def error_answer(path, body):
    """The service's own refusal, in a JSON answer: each slip or identifier asked fails."""
    names = [b.get("TituloNossoNumero", "") for b in blocks(body.get("tx2", ""))] or body.get("idsIntegracao", [])
    return {"mensagem": "Falha na validação dos dados enviados", "status": 400, "situacao": "ERRO", "erroClasse": 400,
            "itens": [{"idIntegracao": "", "nossoNumero": n if path == "boletos/incluir" else "",
                       "situacao": "FALHA", "erro": "Dados inválidos: %s" % n, "erroClasse": 400, "remessa": "",
                       "idsIntegracao": [n] if path != "boletos/incluir" else []} for n in names]}


def strange_answer(path, body):
    """A JSON object of the wrong shapes: numbers for texts, lists for scalars, items that are no objects."""
    ids = body.get("idsIntegracao", [])
    return {"mensagem": 12345, "status": None, "situacao": ["ERRO"], "protocolo": {"p": 1}, "erroClasse": "quatro",
            "itens": [1, "x", None, {"idIntegracao": 7, "nossoNumero": ["a"], "remessa": 3.5, "erroClasse": 1e30,
                                     "idsIntegracao": ids + [None, 5], "ocorrencias": "nenhuma"}]}


def answer(path, body):
    wanted = scenario()
    kind = wanted.get("resposta", "ok")
    by_nosso = wanted.get("ids") == "nosso"
    if kind == "erro":
        return error_answer(path, body)
    if kind == "estranho":
        return strange_answer(path, body)
    if kind == "ja-incluido" and path == "boletos/incluir":
        return {"mensagem": "Nenhum boleto incluído", "status": 200, "situacao": "ERRO", "erroClasse": 400,
                "itens": [{"idIntegracao": "", "nossoNumero": b.get("TituloNossoNumero", ""), "situacao": "FALHA",
                           "erro": "Já existe um boleto com este nosso número", "erroClasse": 400}
                          for b in blocks(body.get("tx2", ""))]}
    if path == "boletos/incluir":
        items = []
        for b in blocks(body.get("tx2", "")):
            items.append({"idIntegracao": slip_id(b, by_nosso), "numeroDocumento": b.get("TituloNumeroDocumento", ""),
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
        if scenario().get("resposta") == "lixo":
            status, kind = 502, "text/html"
            data = b"<html><body><h1>502 Bad Gateway</h1></body></html>"
        else:
            reply = answer(path, body)
            status = 200 if reply is None or reply.get("situacao") != "ERRO" or reply.get("status") != 400 else 400
            status = 404 if reply is None else status
            kind = "application/json; charset=utf-8"
            data = json.dumps(reply if reply is not None else {"mensagem": "não encontrado", "status": 404}).encode()
        self.send_response(status)
        self.send_header("Content-Type", kind)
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
