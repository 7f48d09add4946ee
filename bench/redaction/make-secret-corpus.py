#!/usr/bin/env python3
"""Writes the per-kind part of the labelled secret corpus: one small file per kind of secret, in
the file context where people keep it (env file, YAML, JSON, source, shell, .netrc, npmrc, ...),
with a value of the kind's published format. Every value is generated here from a fixed seed:
none is, or was, a live credential.

Usage: bench/redaction/make-secret-corpus.py [OUT_DIR]   (default: bench/redaction/secrets)
Writes OUT_DIR/kinds/* and OUT_DIR/kinds.tsv (file, kind, the part that must be gone).
"""
import os
import random
import string
import sys

rng = random.Random(20261217)
LOWER = string.ascii_lowercase
UPPER = string.ascii_uppercase
DIGITS = string.digits
ALNUM = LOWER + UPPER + DIGITS
HEX = DIGITS + "abcdef"
B64 = ALNUM + "+/"
B64URL = ALNUM + "-_"
BECH32 = "QPZRY9X8GF2TVDW0S3JN54KHCE6MUA7L"


def pick(alphabet, n):
    # At least one digit and one letter where the alphabet has both, as real keys do.
    while True:
        s = "".join(rng.choice(alphabet) for _ in range(n))
        if n < 8 or not (set(alphabet) & set(DIGITS)) or any(c.isdigit() for c in s):
            return s


def hexs(n): return pick(HEX, n)
def alnum(n): return pick(ALNUM, n)
def upper(n): return pick(UPPER + DIGITS, n)
def lower(n): return pick(LOWER + DIGITS, n)
def b64(n): return pick(B64, n)
def b64url(n): return pick(B64URL, n)
def digits(n): return "".join(rng.choice(DIGITS) for _ in range(n))
def password(n):
    # A letter first (a YAML or INI value that starts with a sign means something else), then
    # letters, digits and signs, with at least one digit.
    while True:
        s = rng.choice(LOWER + UPPER) + "".join(rng.choice(ALNUM + "!#%^*-_+") for _ in range(n - 1))
        if any(c.isdigit() for c in s):
            return s


def b64_padded(raw_len):
    import base64
    return base64.b64encode(bytes(rng.getrandbits(8) for _ in range(raw_len))).decode()


kinds = []  # (kind, file name, text, secret part)


def kind(name, path, text, secret):
    assert secret in text, name
    kinds.append((name, path, text, secret))


def simple(name, path, template, secret, public=""):
    """`template` holds {s} where the secret goes; `public` is a prefix kept before it."""
    kind(name, path, template.format(s=public + secret), secret)


# ---- The forms the security review found going to the model.
s = f"T{upper(8)}/B{upper(8)}/{alnum(24)}"
simple("slack webhook url", "notify.py",
       'import requests\n\nWEBHOOK = "https://hooks.slack.com/services/{s}"\n\n'
       'def notify(text):\n    requests.post(WEBHOOK, json={{"text": text}})\n', s)
s = f"{digits(18)}/{b64url(68)}"
simple("discord webhook url", "bot/config.js",
       "module.exports = {{\n  webhook: 'https://discord.com/api/webhooks/{s}',\n  retries: 3,\n}};\n", s)
s = b64_padded(64)
simple("azure storage account key", "appsettings.json",
       '{{\n  "Storage": {{\n    "ConnectionString": "DefaultEndpointsProtocol=https;AccountName=shopassets;'
       'AccountKey={s};EndpointSuffix=core.windows.net"\n  }}\n}}\n', s)
s = f"{digits(10)}:AA{b64url(33)}"
simple("telegram bot token", "bot/.env", "TELEGRAM_CHAT_ID=-100123456\nBOT={s}\n", s)
s = password(14)
simple("jdbc password parameter", "src/main/resources/application.properties",
       "spring.datasource.url=jdbc:mysql://db.internal:3306/shop?user=shop&password={s}&useSSL=true\n"
       "spring.jpa.hibernate.ddl-auto=validate\n", s)
s = alnum(16)
simple("redis url with empty user", "worker/settings.py",
       'CELERY_BROKER_URL = "redis://:{s}@cache.internal:6379/0"\n', s)
s = alnum(12)
simple("compose POSTGRES_PASSWORD", "docker-compose.yml",
       "services:\n  db:\n    image: postgres:16\n    environment:\n      POSTGRES_USER: shop\n"
       "      POSTGRES_PASSWORD: {s}\n      POSTGRES_DB: shop\n", s)
s = b64_padded(12)
simple("kubernetes secret data password", "k8s/db-secret.yaml",
       "apiVersion: v1\nkind: Secret\nmetadata:\n  name: db\ntype: Opaque\ndata:\n  username: c2hvcA==\n"
       "  password: {s}\n", s)
s = "IQoJb3JpZ2luX2VjE" + b64(300) + "="
simple("aws session token", "aws/credentials",
       "[default]\naws_access_key_id = ASIA" + upper(16) + "\naws_secret_access_key = " + b64(40) +
       "\naws_session_token = {s}\n", s)
s = alnum(20)
simple("netrc password", ".netrc", "machine api.heroku.com\n  login dev@example.com\n  password {s}\n", s)
s = alnum(32)
simple("shell export API_TOKEN", "scripts/deploy.sh",
       "#!/bin/sh\nset -e\nexport API_TOKEN={s}\ncurl -fsS https://api.example.com/deploy\n", s)
s = hexs(32)
simple("mailgun api key", "mail.js", "const mailgun = new Mailgun({{ key: 'key-{s}', domain: 'mg.shop.dev' }});\n", s)
s = hexs(32)
simple("datadog api key", "Dockerfile", "FROM node:20\nENV DD_API_KEY={s}\nENV DD_SITE=datadoghq.eu\n", s)
s = "".join(rng.choice(BECH32) for _ in range(58))
simple("age secret key", "keys/age.txt",
       "# created: 2026-01-10T10:00:00Z\n# public key: age1" + lower(58) + "\nAGE-SECRET-KEY-1{s}\n", s)
s = hexs(32)
simple("shopify access token", "shopify.toml", "[admin]\nstore = \"shop.myshopify.com\"\naccess = \"shpat_{s}\"\n", s)
s = alnum(24) + "." + alnum(6)
simple("python API_KEY assignment", "settings.py", 'DEBUG = False\nAPI_KEY = "{s}"\n', s)
s = "password"
simple("redis url with password word", "cache.env", "REDIS_URL=redis://:{s}@cache:6379\n", s)
s = password(6)
simple("json short password", "config/db.json", '{{\n  "host": "db",\n  "user": "shop",\n  "password": "{s}"\n}}\n', s)
s = "it's-" + alnum(6)
simple("json password with apostrophe", "config/admin.json", '{{"admin": {{"password": "{s}"}}}}\n', s)
s = f"{hexs(8)}-{hexs(4)}-4{hexs(3)}-a{hexs(3)}-{hexs(12)}"
simple("npmrc legacy _authToken", ".npmrc", "registry=https://registry.npmjs.org/\n//registry.npmjs.org/:_authToken={s}\n", s)

# ---- Vendor token formats (prefix and body as the vendors and the public rule sets give them).
vendor = [
    ("github oauth token", "gho_", lambda: alnum(36)),
    ("github app user token", "ghu_", lambda: alnum(36)),
    ("github app installation token", "ghs_", lambda: alnum(36)),
    ("github refresh token", "ghr_", lambda: alnum(36)),
    ("gitlab deploy token", "gldt-", lambda: b64url(20)),
    ("gitlab runner token", "glrt-", lambda: b64url(20)),
    ("gitlab pipeline trigger token", "glptt-", lambda: hexs(40)),
    ("gitlab feed token", "glft-", lambda: b64url(20)),
    ("gitlab runner registration token", "GR1348941", lambda: b64url(20)),
    ("slack app token", "xapp-", lambda: f"1-A{upper(10)}-{digits(13)}-{hexs(64)}"),
    ("slack user token", "xoxp-", lambda: f"{digits(11)}-{digits(11)}-{digits(12)}-{hexs(32)}"),
    ("stripe restricted key", "rk_live_", lambda: alnum(99)),
    ("stripe webhook secret", "whsec_", lambda: alnum(32)),
    ("twilio api key", "SK", lambda: hexs(32)),
    ("digitalocean personal token", "dop_v1_", lambda: hexs(64)),
    ("digitalocean oauth token", "doo_v1_", lambda: hexs(64)),
    ("doppler token", "dp.pt.", lambda: alnum(43)),
    ("databricks token", "dapi", lambda: hexs(32)),
    ("hashicorp vault service token", "hvs.", lambda: b64url(90)),
    ("postman api key", "PMAK-", lambda: f"{hexs(24)}-{hexs(34)}"),
    ("planetscale token", "pscale_tkn_", lambda: b64url(43)),
    ("planetscale password", "pscale_pw_", lambda: b64url(43)),
    ("pulumi token", "pul-", lambda: hexs(40)),
    ("linear api key", "lin_api_", lambda: alnum(40)),
    ("notion integration token", "secret_", lambda: alnum(43)),
    ("notion token", "ntn_", lambda: alnum(46)),
    ("atlassian api token", "ATATT3", lambda: b64url(186)),
    ("grafana cloud token", "glc_", lambda: alnum(80)),
    ("grafana service account token", "glsa_", lambda: f"{alnum(32)}_{hexs(8)}"),
    ("new relic user key", "NRAK-", lambda: upper(27)),
    ("sentry org token", "sntrys_", lambda: "eyJ" + b64(80)),
    ("sentry user token", "sntryu_", lambda: hexs(64)),
    ("supabase access token", "sbp_", lambda: hexs(40)),
    ("square access token", "EAAA", lambda: b64url(60)),
    ("square oauth secret", "sq0csp-", lambda: b64url(43)),
    ("shippo token", "shippo_live_", lambda: hexs(40)),
    ("flutterwave secret key", "FLWSECK_TEST-", lambda: hexs(32) + "-X"),
    ("adafruit io key", "aio_", lambda: alnum(28)),
    ("google oauth client secret", "GOCSPX-", lambda: b64url(28)),
    ("google oauth access token", "ya29.", lambda: b64url(120)),
    ("alibaba access key", "LTAI", lambda: alnum(20)),
    ("brevo api key", "xkeysib-", lambda: f"{hexs(64)}-{alnum(16)}"),
    ("mapbox secret token", "sk.eyJ", lambda: b64url(60) + "." + b64url(22)),
    ("duffel token", "duffel_live_", lambda: b64url(43)),
    ("easypost key", "EZAK", lambda: alnum(54)),
    ("readme api key", "rdme_", lambda: lower(70)),
    ("rubygems key", "rubygems_", lambda: hexs(48)),
    ("clojars token", "CLOJARS_", lambda: lower(60)),
    ("prefect key", "pnu_", lambda: alnum(36)),
    ("replicate token", "r8_", lambda: alnum(37)),
    ("groq key", "gsk_", lambda: alnum(52)),
    ("xai key", "xai-", lambda: alnum(80)),
    ("perplexity key", "pplx-", lambda: alnum(48)),
    ("tailscale auth key", "tskey-auth-", lambda: f"{alnum(17)}-{alnum(33)}"),
    ("figma token", "figd_", lambda: b64url(40)),
    ("contentful token", "CFPAT-", lambda: b64url(43)),
    ("docker hub token", "dckr_pat_", lambda: b64url(27)),
    ("bitbucket app password", "ATBB", lambda: alnum(32)),
    ("openai service account key", "sk-svcacct-", lambda: b64url(100)),
    ("anthropic admin key", "sk-ant-admin01-", lambda: b64url(93)),
    ("pypi token", "pypi-AgEIcHlwaS5vcmc", lambda: b64url(60)),
]
contexts = [
    ("{n}.env", "{N}={s}\n"),
    ("{n}.yaml", "integrations:\n  {n}:\n    credential: {s}\n    enabled: true\n"),
    ("{n}.json", '{{\n  "name": "{n}",\n  "credential": "{s}"\n}}\n'),
    ("{n}.ts", "export const client = createClient({{\n  credential: '{s}',\n}});\n"),
    ("{n}.py", 'client = Client(credential="{s}")\n'),
    ("{n}.sh", "#!/usr/bin/env bash\ncurl -H \"X-Credential: {s}\" https://api.example.com/v1/me\n"),
    ("{n}.toml", '[service]\nregion = "eu"\ncredential = "{s}"\n'),
]
for i, (name, prefix, body) in enumerate(vendor):
    slug = name.replace(" ", "-")
    path, template = contexts[i % len(contexts)]
    secret = body()
    n = slug
    N = slug.upper().replace("-", "_")
    kind(name, "vendors/" + path.format(n=n), template.format(n=n, N=N, s=prefix + secret), secret)

# ---- Credential forms without a vendor prefix, in their usual files.
s = password(16)
simple("xml password element", "settings.xml",
       "<settings>\n  <servers>\n    <server>\n      <id>releases</id>\n      <username>deploy</username>\n"
       "      <password>{s}</password>\n    </server>\n  </servers>\n</settings>\n", s)
s = password(18)
simple("php define password", "wp-config.php",
       "<?php\ndefine( 'DB_NAME', 'shop' );\ndefine( 'DB_USER', 'shop' );\ndefine( 'DB_PASSWORD', '{s}' );\n", s)
s = password(15)
simple("sql server connection string", "Web.config",
       '<connectionStrings>\n  <add name="Db" connectionString="Server=db;Database=Shop;User Id=sa;Password={s};" />\n'
       "</connectionStrings>\n", s)
s = b64_padded(32)
simple("azure service bus shared access key", "local.settings.json",
       '{{"Values": {{"Bus": "Endpoint=sb://shop.servicebus.windows.net/;SharedAccessKeyName=Root;SharedAccessKey={s}"}}}}\n', s)
s = "sv=2022-11-02&ss=b&srt=co&sp=rl&se=2027-01-01T00:00:00Z&sig=" + b64(43).replace("+", "%2B").replace("/", "%2F") + "%3D"
sig = s.split("sig=")[1]
kind("azure sas signature", "upload.ts", f"const url = `https://shop.blob.core.windows.net/media?{s}`;\n", sig)
s = password(14)
simple("curl user password", "scripts/fetch.sh", "curl -u admin:{s} https://ci.example.com/api/json\n", s)
s = password(16)
simple("cli password flag", "Makefile", "login:\n\tdocker login registry.example.com --username ci --password {s}\n", s)
s = b64_padded(24)
simple("docker config auth", ".docker/config.json",
       '{{\n  "auths": {{\n    "registry.example.com": {{\n      "auth": "{s}"\n    }}\n  }}\n}}\n', s)
s = password(14)
simple("pgpass line", ".pgpass", "db.internal:5432:shop:shop:{s}\n", s)
s = hexs(32)
simple("twilio auth token", "twilio.env", "TWILIO_ACCOUNT_SID=AC" + hexs(32) + "\nTWILIO_AUTH_TOKEN={s}\n", s)
s = hexs(40)
simple("cloudflare api token in toml", "wrangler.toml", 'name = "shop"\n[vars]\nCF_API_TOKEN = "{s}"\n', s)
s = hexs(128)
simple("rails secret_key_base", "config/secrets.yml", "production:\n  secret_key_base: {s}\n", s)
s = alnum(40)
simple("go struct literal secret", "cmd/server/main.go",
       'package main\n\nvar cfg = Config{{\n\tClientSecret: "{s}",\n\tClientID:     "shop-web",\n}}\n', s)
s = b64(40)
simple("terraform variable default", "variables.tf",
       'variable "db_password" {{\n  type    = string\n  default = "{s}"\n}}\n', s)
s = password(14)
simple("ini password", "alembic.ini", "[database]\nuser = shop\npassword = {s}\n", s)
s = password(16)
simple("powershell env assignment", "deploy.ps1", "$env:ARM_CLIENT_SECRET = \"{s}\"\nterraform apply\n", s)
s = alnum(32)
simple("js object apiKey", "src/firebase.js",
       "const firebaseConfig = {{\n  authDomain: 'shop.firebaseapp.com',\n  apiKey: '{s}',\n}};\n", s)
s = alnum(20)
simple("yaml access_token", ".github/ci.yml", "deploy:\n  access_token: {s}\n  branch: main\n", s)
s = password(12)
simple("docker run env flag", "run.sh", "docker run -d -e POSTGRES_PASSWORD={s} -p 5432:5432 postgres:16\n", s)
s = b64url(7) + ":APA91b" + b64url(134)
kind("firebase cloud messaging server key", "push.py", f'FCM_SERVER_KEY = "AAAA{s}"\n', s)

out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "secrets")
names = set()
with open(os.path.join(out, "kinds.tsv"), "w") as labels:
    labels.write("# file\tkind\tsecret part (caught when it is gone after redaction); "
                 "written by make-secret-corpus.py\n")
    for name, path, text, secret in kinds:
        assert name not in names, name
        names.add(name)
        full = os.path.join(out, "kinds", path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w") as f:
            f.write(text)
        labels.write(f"kinds/{path}\t{name}\t{secret}\n")
print(f"{len(kinds)} kinds in {out}/kinds")
