export const config = {
  apiBase: 'https://api.example.com',
  stripeKey: 'sk_live_VdjuQCgtAy1SDNK104Sij40S',
  sendgrid: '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',
  openai: 'sk-proj-skEtPDYBoXyXys7hJXocqfdwZCmpZQKFS06n1QXSOE33cn74_YqtRrsYqKreaRpMBADNg',
  anthropic: "sk-ant-api03-gJCSQuyg1m4aidndNxSn7w869USDs5LwfJESJIeS-U17BSGQaqrTDtp2zXAbb59nrsCjXOnAA",
  hf: 'hf_6xnSjTR2KzMlfgvOm1bQksPANCXAozGhWB',
  maps: 'AIzaaVtSgmV0VRvV0YfYk_Qq-t7Pm_616xWmBtH',
};
