#!/usr/bin/env bash
curl -H "X-Credential: LTAImwDHpkdcaqICmH9fp357" https://api.example.com/v1/me
