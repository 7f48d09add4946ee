#!/usr/bin/env bash
curl -H "X-Credential: PMAK-d2b326cb9bce38df6b13640f-6cbb7150741ab1de28d12164322051ff8c" https://api.example.com/v1/me
