#!/usr/bin/env bash
curl -H "X-Credential: whsec_C8jFryw2xc6oIaoUF8GSKzQ4d4R1Aq0l" https://api.example.com/v1/me
