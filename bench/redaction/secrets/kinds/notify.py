import requests

WEBHOOK = "https://hooks.slack.com/services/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"

def notify(text):
    requests.post(WEBHOOK, json={"text": text})
